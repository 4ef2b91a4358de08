// The German message table of the archive component, compiled in, and the
// placeholder filling of its texts.
#include "zip/ZipTexts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct MessageEntry {
    int id;
    const char* text;
};

// Ids by area of the hundreds digit; the table is sorted by id.
constexpr MessageEntry MessageTable[] = {
    {10101, "Fataler Fehler in Packer.DLL: Abbruch"},
    {10102, "Fehler - keine Archivdatei angegeben !"},
    {10103, "Angeforderter Speicher konnte nicht reserviert werden"},
    {10104, "Fehler - falsches Passwort\nPasswort ignoriert"},
    {10105, "Kopiere von:"},
    {10140, "Error while copying the SFX header"},
    {10141, "Rename is not implemented for a spanned zip file"},
    {10142, "Processing: "},
    {10143, " renamed to: "},
    {10150, "Fehler - kein Passwort zum Hinzufügen angegeben"},
    {10151, "Fehler - kein Passwort zum Entpacken angegeben"},
    {10201, "Suchfehler beim Lesen des Archivs !"},
    {10202, "Unbekannter Fehler in List()-Funktion"},
    {10203, "Warnung - Fehler in Archiv-Struktur !"},
    {10204, "Warnung - unbekannte Daten am Archivende !"},
    {10206, "Warnung - die Zahl der Einträge im Endsatz stimmt nicht: %s"},
    {10301, "Fehler - keine Dateien zu packen !"},
    {10302, "Automatische Ausführung ohne Passwort nicht möglich"},
    {10303, "AddFreshen oder AddUpdate nicht möglich bei einem verteilten Archiv"},
    {10304, "Error %.1d occurred during Auto SFX creation."},
    {10401, "Fehler - keine Dateien zum Löschen angegeben"},
    {10501, "Fataler Fehler in Unpacker.DLL: Abbruch"},
    {10502,
     "Warnung - Automatisches Entpacken : möglicherweise wurden nicht alle Dateien entpackt !"},
    {10503, "Error - your Unpacker.dll can not use streams, please update to version >= 1.60"},
    {10601, "PACKER geladen"},
    {10602, "PackerExec-Funktion in PACKER.DLL nicht gefunden !"},
    {10603, "GetPackerVersion-Funktion in PACKER.DLL nicht gefunden !"},
    {10604, "PACKER.DLL nicht gefunden !"},
    {10701, "UNPACKER geladen"},
    {10702, "UnpackerExec-Funktion in UNPACKER.DLL nicht gefunden !"},
    {10703, "GetUnpackerVersion-Funktion in UNPACKER.DLL nicht gefunden !"},
    {10704, "UNPACKER.DLL nicht gefunden !"},
    {10801, "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !"},
    {10802, "Fehler - ARCHSFX.BIN nicht gefunden !"},
    {10803, "Fehler - gelesene Datei ist keine ZIP-Datei !"},
    {10901, "Fehler - keine .EXE-Datei angegeben !"},
    {10902, "Fehler - gelesene Datei ist keine .EXE-Datei !"},
    {10903, "Fehler - unbekanntes SFX-Format !"},
    {11001, "Zu lesende Datei nicht gefunden"},
    {11002, "Archivdatei kann nicht geöffnet werden"},
    {11003, "Unbekanntes Laufwerk: %s"},
    {11004, "Laufwerk %s ist nicht verfügbar"},
    {11005, "Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden"},
    {11006, "Nicht genügend Speicher zum Anzeigen der Meldung verfügbar"},
    {11007, "Abbruch der Operation durch den Benutzer"},
    {11008, "Suchfehler in Eingabedatei"},
    {11009, "Kann Ausgabedatei nicht erzeugen"},
    {11010, "Schreibfehler in Ausgabedatei"},
    {11011, "Fehler beim Lesen der EOC-Struktur"},
    {11012, "Fehler beim Lesen eines lokalen Headers"},
    {11013, "Fehler beim Lesen eines zentralen Headers"},
    {11014, "Fehlerhafte Signatur eines lokalen Headers"},
    {11015, "Fehlerhafte Signatur eines zentralen Headers"},
    {11016, "Fehler beim Lesen eines lokalen Dateinamens"},
    {11017, "Fehler beim Lesen eines zentralen Dateinamens"},
    {11018, "Fehler beim Lesen eines lokalen Zusatzfeldes"},
    {11019, "Fehler beim Lesen eines zentralen Zusatzfeldes"},
    {11020, "Fehler beim Lesen/Schreiben eines Datenbeschreibungs-Bereiches"},
    {11021, "Fehler beim Lesen der gepackten Daten"},
    {11022, "Fehler beim Lesen eines Dateikommentars"},
    {11023, "Fehler beim Lesen des Archivkommentars"},
    {11024, "Unbekannter Fehler in Funktion ReadSpan() oder WriteSpan()"},
    {11025, "Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert"},
    {11026, "Ein lokaler Header wurde in der internen Struktur nicht gefunden"},
    {11027, "Kann keine temporäre Datei anlegen"},
    {11028, "Fehler beim Schreiben eines lokalen Headers"},
    {11029, "Fehler beim Schreiben eines zentralen Headers"},
    {11030, "Fehler beim Schreiben des End Of Central Directory"},
    {11031, "Fehler beim Lesen einer erweiterten lokalen Signatur"},
    {11032, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar"},
    {11033, "Bitte legen Sie die letzte Diskette ein"},
    {11034, "Bitte legen Sie Diskette %.1d von %.1d ein"},
    {11035, "\nin Laufwerk: %s"},
    {11036, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
    {11037,
     "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des "
     "Satzes ein"},
    {11038,
     "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes "
     "ein"},
    {11039, "Die Datei %s existiert bereits\nSoll die bestehende Datei überschrieben werden"},
    {11040,
     "ACHTUNG: Diese Diskette wird bereits benutzt ( Nr. %d ) !!!\nWollen Sie die Daten wirklich "
     "überschreiben"},
    {11041, "Fehler - Selbstentpackende Archive(.exe) können nicht aufgeteilt werden"},
    {11042, "Fehler beim Kopieren eines Dateinamens einer CEH-Struktur"},
    {11043, "Lesefehler beim Überspringen einer EOC-Struktur"},
    {11044, "Fehler beim Kopieren des Archivkommentars"},
    {11045,
     "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
    {11046, "Please insert disk volume %.1d"},
};

constexpr std::size_t MessageCount = sizeof(MessageTable) / sizeof(MessageTable[0]);

constexpr std::array<int, MessageCount> CollectIds() {
    std::array<int, MessageCount> ids{};
    for (std::size_t i = 0; i < MessageCount; ++i)
        ids[i] = MessageTable[i].id;
    return ids;
}

constexpr std::array<int, MessageCount> MessageIds = CollectIds();

void AppendArg(std::string& out, const MessageArg* arg) {
    if (arg == nullptr)
        return;
    if (const auto* number = std::get_if<std::int64_t>(arg)) {
        out += std::to_string(*number);
    } else {
        out += std::get<std::string>(*arg);
    }
}

}  // namespace

const char* FindMessageText(int id) {
    const auto* end = MessageTable + MessageCount;
    const auto* it = std::lower_bound(MessageTable, end, id,
                                      [](const MessageEntry& e, int key) { return e.id < key; });
    if (it == end || it->id != id || it->text[0] == '\0')
        return nullptr;
    return it->text;
}

const int* MessageIdsBegin() {
    return MessageIds.data();
}
const int* MessageIdsEnd() {
    return MessageIds.data() + MessageIds.size();
}

std::string FormatMessageText(const std::string& pattern, std::initializer_list<MessageArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    const MessageArg* next = args.begin();
    auto take = [&]() -> const MessageArg* { return next != args.end() ? next++ : nullptr; };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        const std::string_view rest = std::string_view(pattern).substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('s') || rest.starts_with('d')) {
            AppendArg(out, take());
            i += 1;
        } else if (rest.starts_with(".1d")) {
            AppendArg(out, take());
            i += 3;
        } else {
            out += '%';
        }
    }
    return out;
}
