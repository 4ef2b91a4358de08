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
    {ZipMessage::PackerFatal, "Fataler Fehler in Packer.DLL: Abbruch"},
    {ZipMessage::NoArchiveGiven, "Fehler - keine Archivdatei angegeben !"},
    {ZipMessage::OutOfMemory, "Angeforderter Speicher konnte nicht reserviert werden"},
    {ZipMessage::WrongPasswordIgnored, "Fehler - falsches Passwort\nPasswort ignoriert"},
    {ZipMessage::CopyingFrom, "Kopiere von:"},
    {ZipMessage::SfxHeaderCopyError, "Error while copying the SFX header"},
    {ZipMessage::SpannedRenameNotImplemented, "Rename is not implemented for a spanned zip file"},
    {ZipMessage::Processing, "Processing: "},
    {ZipMessage::RenamedTo, " renamed to: "},
    {ZipMessage::NoPasswordToAdd, "Fehler - kein Passwort zum Hinzufügen angegeben"},
    {ZipMessage::NoPasswordToExtract, "Fehler - kein Passwort zum Entpacken angegeben"},
    {ZipMessage::ArchiveSeekError, "Suchfehler beim Lesen des Archivs !"},
    {ZipMessage::ListUnknownError, "Unbekannter Fehler in List()-Funktion"},
    {ZipMessage::StructureWarning, "Warnung - Fehler in Archiv-Struktur !"},
    {ZipMessage::UnknownTrailingData, "Warnung - unbekannte Daten am Archivende !"},
    {ZipMessage::NothingToAdd, "Fehler - keine Dateien zu packen !"},
    {ZipMessage::AutoRunNeedsPassword, "Automatische Ausführung ohne Passwort nicht möglich"},
    {ZipMessage::FreshenUpdateOnSpanned,
     "AddFreshen oder AddUpdate nicht möglich bei einem verteilten Archiv"},
    {ZipMessage::AutoSfxError, "Error %.1d occurred during Auto SFX creation."},
    {ZipMessage::NothingToDelete, "Fehler - keine Dateien zum Löschen angegeben"},
    {ZipMessage::UnpackerFatal, "Fataler Fehler in Unpacker.DLL: Abbruch"},
    {ZipMessage::MaybeNotAllExtracted,
     "Warnung - Automatisches Entpacken : möglicherweise wurden nicht alle Dateien entpackt !"},
    {ZipMessage::UnpackerWithoutStreams,
     "Error - your Unpacker.dll can not use streams, please update to version >= 1.60"},
    {ZipMessage::TargetUnusable, "Zielverzeichnis %s kann nicht benutzt werden: %s"},
    {ZipMessage::PackerLoaded, "PACKER geladen"},
    {ZipMessage::PackerExecMissing, "PackerExec-Funktion in PACKER.DLL nicht gefunden !"},
    {ZipMessage::PackerVersionMissing, "GetPackerVersion-Funktion in PACKER.DLL nicht gefunden !"},
    {ZipMessage::PackerNotFound, "PACKER.DLL nicht gefunden !"},
    {ZipMessage::UnpackerLoaded, "UNPACKER geladen"},
    {ZipMessage::UnpackerExecMissing, "UnpackerExec-Funktion in UNPACKER.DLL nicht gefunden !"},
    {ZipMessage::UnpackerVersionMissing,
     "GetUnpackerVersion-Funktion in UNPACKER.DLL nicht gefunden !"},
    {ZipMessage::UnpackerNotFound, "UNPACKER.DLL nicht gefunden !"},
    {ZipMessage::SfxTextsTooLong,
     "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !"},
    {ZipMessage::SfxStubNotFound, "Fehler - ARCHSFX.BIN nicht gefunden !"},
    {ZipMessage::SfxInputNotZip, "Fehler - gelesene Datei ist keine ZIP-Datei !"},
    {ZipMessage::NoExeGiven, "Fehler - keine .EXE-Datei angegeben !"},
    {ZipMessage::InputNotExe, "Fehler - gelesene Datei ist keine .EXE-Datei !"},
    {ZipMessage::UnknownSfxFormat, "Fehler - unbekanntes SFX-Format !"},
    {ZipMessage::FileNotFound, "Zu lesende Datei nicht gefunden"},
    {ZipMessage::ArchiveOpenFailed, "Archivdatei kann nicht geöffnet werden"},
    {ZipMessage::UnknownDrive, "Unbekanntes Laufwerk: %s"},
    {ZipMessage::DriveNotAvailable, "Laufwerk %s ist nicht verfügbar"},
    {ZipMessage::VolumeLabelNotChanged,
     "Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden"},
    {ZipMessage::NoMemoryForMessage, "Nicht genügend Speicher zum Anzeigen der Meldung verfügbar"},
    {ZipMessage::CancelledByUser, "Abbruch der Operation durch den Benutzer"},
    {ZipMessage::InputSeekError, "Suchfehler in Eingabedatei"},
    {ZipMessage::OutputCreateFailed, "Kann Ausgabedatei nicht erzeugen"},
    {ZipMessage::OutputWriteError, "Schreibfehler in Ausgabedatei"},
    {ZipMessage::EndRecordReadError, "Fehler beim Lesen der EOC-Struktur"},
    {ZipMessage::LocalHeaderReadError, "Fehler beim Lesen eines lokalen Headers"},
    {ZipMessage::CentralHeaderReadError, "Fehler beim Lesen eines zentralen Headers"},
    {ZipMessage::LocalHeaderSignature, "Fehlerhafte Signatur eines lokalen Headers"},
    {ZipMessage::CentralHeaderSignature, "Fehlerhafte Signatur eines zentralen Headers"},
    {ZipMessage::LocalNameReadError, "Fehler beim Lesen eines lokalen Dateinamens"},
    {ZipMessage::CentralNameReadError, "Fehler beim Lesen eines zentralen Dateinamens"},
    {ZipMessage::LocalExtraReadError, "Fehler beim Lesen eines lokalen Zusatzfeldes"},
    {ZipMessage::CentralExtraReadError, "Fehler beim Lesen eines zentralen Zusatzfeldes"},
    {ZipMessage::DataDescriptorError,
     "Fehler beim Lesen/Schreiben eines Datenbeschreibungs-Bereiches"},
    {ZipMessage::PackedDataReadError, "Fehler beim Lesen der gepackten Daten"},
    {ZipMessage::FileCommentReadError, "Fehler beim Lesen eines Dateikommentars"},
    {ZipMessage::ArchiveCommentReadError, "Fehler beim Lesen des Archivkommentars"},
    {ZipMessage::SpanUnknownError, "Unbekannter Fehler in Funktion ReadSpan() oder WriteSpan()"},
    {ZipMessage::UnattendedSpanning,
     "Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert"},
    {ZipMessage::LocalHeaderNotInDirectory,
     "Ein lokaler Header wurde in der internen Struktur nicht gefunden"},
    {ZipMessage::TempFileCreateFailed, "Kann keine temporäre Datei anlegen"},
    {ZipMessage::LocalHeaderWriteError, "Fehler beim Schreiben eines lokalen Headers"},
    {ZipMessage::CentralHeaderWriteError, "Fehler beim Schreiben eines zentralen Headers"},
    {ZipMessage::EndRecordWriteError, "Fehler beim Schreiben des End Of Central Directory"},
    {ZipMessage::SpanMarkerReadError, "Fehler beim Lesen einer erweiterten lokalen Signatur"},
    {ZipMessage::DiskFull, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar"},
    {ZipMessage::InsertLastDisk, "Bitte legen Sie die letzte Diskette ein"},
    {ZipMessage::InsertDiskOf, "Bitte legen Sie Diskette %.1d von %.1d ein"},
    {ZipMessage::InDrive, "\nin Laufwerk: %s"},
    {ZipMessage::NotAZipArchive, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
    {ZipMessage::FirstDiskGiven,
     "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des "
     "Satzes ein"},
    {ZipMessage::MiddleDiskGiven,
     "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes "
     "ein"},
    {ZipMessage::FileExistsOverwrite,
     "Die Datei %s existiert bereits\nSoll die bestehende Datei überschrieben werden"},
    {ZipMessage::DiskInUseOverwrite,
     "ACHTUNG: Diese Diskette wird bereits benutzt ( Nr. %d ) !!!\nWollen Sie die Daten wirklich "
     "überschreiben"},
    {ZipMessage::SfxCannotSpan,
     "Fehler - Selbstentpackende Archive(.exe) können nicht aufgeteilt werden"},
    {ZipMessage::CentralNameCopyError, "Fehler beim Kopieren eines Dateinamens einer CEH-Struktur"},
    {ZipMessage::EndRecordSkipError, "Lesefehler beim Überspringen einer EOC-Struktur"},
    {ZipMessage::ArchiveCommentCopyError, "Fehler beim Kopieren des Archivkommentars"},
    {ZipMessage::FirstFileGiven,
     "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
    {ZipMessage::InsertDiskVolume, "Please insert disk volume %.1d"},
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
