// The German message table of the archive component, compiled in, and the
// placeholder filling of its texts.
#include "zip/ZipTexts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "support/translation.h"

namespace {

// Looks up message texts by number and fills in their placeholders. FindMessageText searches the
// constant table by halving and returns the text or null; FormatMessageText then works on any
// pattern handed to it, without touching the table. The list of ids is derived from the same table
// at compile time, so the two cannot drift apart. The search depends on the rows being in
// ascending order of id, so a new message has to be inserted at its place, not appended.
struct MessageEntry {
    // The search key. Should two rows share an id, the search would stop at the first of them and
    // the second would be unreachable.
    int id;
    // FindMessageText tests `source` to see whether there is a text at all, and takes the text it
    // returns from c_str().
    translation::Text text;
};

// Ids by area of the hundreds digit; the table is sorted by id.
constexpr MessageEntry MessageTable[] = {
    {ZipMessage::PackerFatal, TRANSLATABLE("zip", "Fataler Fehler in Packer.DLL: Abbruch")},
    {ZipMessage::NoArchiveGiven, TRANSLATABLE("zip", "Fehler - keine Archivdatei angegeben !")},
    {ZipMessage::OutOfMemory,
     TRANSLATABLE("zip", "Angeforderter Speicher konnte nicht reserviert werden")},
    {ZipMessage::WrongPasswordIgnored,
     TRANSLATABLE("zip", "Fehler - falsches Passwort\nPasswort ignoriert")},
    {ZipMessage::CopyingFrom, TRANSLATABLE("zip", "Kopiere von:")},
    {ZipMessage::SfxHeaderCopyError, TRANSLATABLE("zip", "Error while copying the SFX header")},
    {ZipMessage::SpannedRenameNotImplemented,
     TRANSLATABLE("zip", "Rename is not implemented for a spanned zip file")},
    {ZipMessage::Processing, TRANSLATABLE("zip", "Processing: ")},
    {ZipMessage::RenamedTo, TRANSLATABLE("zip", " renamed to: ")},
    {ZipMessage::NoPasswordToAdd,
     TRANSLATABLE("zip", "Fehler - kein Passwort zum Hinzufügen angegeben")},
    {ZipMessage::NoPasswordToExtract,
     TRANSLATABLE("zip", "Fehler - kein Passwort zum Entpacken angegeben")},
    {ZipMessage::ArchiveSeekError, TRANSLATABLE("zip", "Suchfehler beim Lesen des Archivs !")},
    {ZipMessage::ListUnknownError, TRANSLATABLE("zip", "Unbekannter Fehler in List()-Funktion")},
    {ZipMessage::StructureWarning, TRANSLATABLE("zip", "Warnung - Fehler in Archiv-Struktur !")},
    {ZipMessage::UnknownTrailingData,
     TRANSLATABLE("zip", "Warnung - unbekannte Daten am Archivende !")},
    {ZipMessage::EntryCountMismatch,
     TRANSLATABLE("zip", "Warnung - die Zahl der Einträge im Endsatz stimmt nicht: %s")},
    {ZipMessage::NothingToAdd, TRANSLATABLE("zip", "Fehler - keine Dateien zu packen !")},
    {ZipMessage::AutoRunNeedsPassword,
     TRANSLATABLE("zip", "Automatische Ausführung ohne Passwort nicht möglich")},
    {ZipMessage::FreshenUpdateOnSpanned,
     TRANSLATABLE("zip", "AddFreshen oder AddUpdate nicht möglich bei einem verteilten Archiv")},
    {ZipMessage::AutoSfxError,
     TRANSLATABLE("zip", "Error %.1d occurred during Auto SFX creation.")},
    {ZipMessage::NothingToDelete,
     TRANSLATABLE("zip", "Fehler - keine Dateien zum Löschen angegeben")},
    {ZipMessage::UnpackerFatal, TRANSLATABLE("zip", "Fataler Fehler in Unpacker.DLL: Abbruch")},
    {ZipMessage::MaybeNotAllExtracted,
     TRANSLATABLE("zip",
                  "Warnung - Automatisches Entpacken : möglicherweise wurden nicht alle Dateien "
                  "entpackt !")},
    {ZipMessage::UnpackerWithoutStreams,
     TRANSLATABLE(
         "zip", "Error - your Unpacker.dll can not use streams, please update to version >= 1.60")},
    {ZipMessage::TargetUnusable,
     TRANSLATABLE("zip", "Zielverzeichnis %s kann nicht benutzt werden: %s")},
    {ZipMessage::PackerLoaded, TRANSLATABLE("zip", "PACKER geladen")},
    {ZipMessage::PackerExecMissing,
     TRANSLATABLE("zip", "PackerExec-Funktion in PACKER.DLL nicht gefunden !")},
    {ZipMessage::PackerVersionMissing,
     TRANSLATABLE("zip", "GetPackerVersion-Funktion in PACKER.DLL nicht gefunden !")},
    {ZipMessage::PackerNotFound, TRANSLATABLE("zip", "PACKER.DLL nicht gefunden !")},
    {ZipMessage::UnpackerLoaded, TRANSLATABLE("zip", "UNPACKER geladen")},
    {ZipMessage::UnpackerExecMissing,
     TRANSLATABLE("zip", "UnpackerExec-Funktion in UNPACKER.DLL nicht gefunden !")},
    {ZipMessage::UnpackerVersionMissing,
     TRANSLATABLE("zip", "GetUnpackerVersion-Funktion in UNPACKER.DLL nicht gefunden !")},
    {ZipMessage::UnpackerNotFound, TRANSLATABLE("zip", "UNPACKER.DLL nicht gefunden !")},
    {ZipMessage::SfxTextsTooLong,
     TRANSLATABLE("zip", "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !")},
    {ZipMessage::SfxStubNotFound, TRANSLATABLE("zip", "Fehler - ARCHSFX.BIN nicht gefunden !")},
    {ZipMessage::SfxInputNotZip,
     TRANSLATABLE("zip", "Fehler - gelesene Datei ist keine ZIP-Datei !")},
    {ZipMessage::NoExeGiven, TRANSLATABLE("zip", "Fehler - keine .EXE-Datei angegeben !")},
    {ZipMessage::InputNotExe,
     TRANSLATABLE("zip", "Fehler - gelesene Datei ist keine .EXE-Datei !")},
    {ZipMessage::UnknownSfxFormat, TRANSLATABLE("zip", "Fehler - unbekanntes SFX-Format !")},
    {ZipMessage::FileNotFound, TRANSLATABLE("zip", "Zu lesende Datei nicht gefunden")},
    {ZipMessage::ArchiveOpenFailed, TRANSLATABLE("zip", "Archivdatei kann nicht geöffnet werden")},
    {ZipMessage::UnknownDrive, TRANSLATABLE("zip", "Unbekanntes Laufwerk: %s")},
    {ZipMessage::DriveNotAvailable, TRANSLATABLE("zip", "Laufwerk %s ist nicht verfügbar")},
    {ZipMessage::VolumeLabelNotChanged,
     TRANSLATABLE("zip", "Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden")},
    {ZipMessage::NoMemoryForMessage,
     TRANSLATABLE("zip", "Nicht genügend Speicher zum Anzeigen der Meldung verfügbar")},
    {ZipMessage::CancelledByUser, TRANSLATABLE("zip", "Abbruch der Operation durch den Benutzer")},
    {ZipMessage::InputSeekError, TRANSLATABLE("zip", "Suchfehler in Eingabedatei")},
    {ZipMessage::OutputCreateFailed, TRANSLATABLE("zip", "Kann Ausgabedatei nicht erzeugen")},
    {ZipMessage::OutputWriteError, TRANSLATABLE("zip", "Schreibfehler in Ausgabedatei")},
    {ZipMessage::EndRecordReadError, TRANSLATABLE("zip", "Fehler beim Lesen der EOC-Struktur")},
    {ZipMessage::LocalHeaderReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines lokalen Headers")},
    {ZipMessage::CentralHeaderReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines zentralen Headers")},
    {ZipMessage::LocalHeaderSignature,
     TRANSLATABLE("zip", "Fehlerhafte Signatur eines lokalen Headers")},
    {ZipMessage::CentralHeaderSignature,
     TRANSLATABLE("zip", "Fehlerhafte Signatur eines zentralen Headers")},
    {ZipMessage::LocalNameReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines lokalen Dateinamens")},
    {ZipMessage::CentralNameReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines zentralen Dateinamens")},
    {ZipMessage::LocalExtraReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines lokalen Zusatzfeldes")},
    {ZipMessage::CentralExtraReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines zentralen Zusatzfeldes")},
    {ZipMessage::DataDescriptorError,
     TRANSLATABLE("zip", "Fehler beim Lesen/Schreiben eines Datenbeschreibungs-Bereiches")},
    {ZipMessage::PackedDataReadError, TRANSLATABLE("zip", "Fehler beim Lesen der gepackten Daten")},
    {ZipMessage::FileCommentReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen eines Dateikommentars")},
    {ZipMessage::ArchiveCommentReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen des Archivkommentars")},
    {ZipMessage::SpanUnknownError,
     TRANSLATABLE("zip", "Unbekannter Fehler in Funktion ReadSpan() oder WriteSpan()")},
    {ZipMessage::UnattendedSpanning,
     TRANSLATABLE("zip",
                  "Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert")},
    {ZipMessage::LocalHeaderNotInDirectory,
     TRANSLATABLE("zip", "Ein lokaler Header wurde in der internen Struktur nicht gefunden")},
    {ZipMessage::TempFileCreateFailed, TRANSLATABLE("zip", "Kann keine temporäre Datei anlegen")},
    {ZipMessage::LocalHeaderWriteError,
     TRANSLATABLE("zip", "Fehler beim Schreiben eines lokalen Headers")},
    {ZipMessage::CentralHeaderWriteError,
     TRANSLATABLE("zip", "Fehler beim Schreiben eines zentralen Headers")},
    {ZipMessage::EndRecordWriteError,
     TRANSLATABLE("zip", "Fehler beim Schreiben des End Of Central Directory")},
    {ZipMessage::SpanMarkerReadError,
     TRANSLATABLE("zip", "Fehler beim Lesen einer erweiterten lokalen Signatur")},
    {ZipMessage::DiskFull,
     TRANSLATABLE("zip", "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar")},
    {ZipMessage::InsertLastDisk, TRANSLATABLE("zip", "Bitte legen Sie die letzte Diskette ein")},
    {ZipMessage::InsertDiskOf, TRANSLATABLE("zip", "Bitte legen Sie Diskette %.1d von %.1d ein")},
    {ZipMessage::InDrive, TRANSLATABLE("zip", "\nin Laufwerk: %s")},
    {ZipMessage::NotAZipArchive,
     TRANSLATABLE("zip", "Dieses Archiv ist keine gültiges ZIP-Archiv")},
    {ZipMessage::FirstDiskGiven,
     TRANSLATABLE(
         "zip",
         "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des "
         "Satzes ein")},
    {ZipMessage::MiddleDiskGiven, TRANSLATABLE("zip",
                                               "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte "
                                               "legen Sie die letzte Diskette des Satzes "
                                               "ein")},
    {ZipMessage::FileExistsOverwrite,
     TRANSLATABLE(
         "zip", "Die Datei %s existiert bereits\nSoll die bestehende Datei überschrieben werden")},
    {ZipMessage::DiskInUseOverwrite, TRANSLATABLE("zip",
                                                  "ACHTUNG: Diese Diskette wird bereits benutzt ( "
                                                  "Nr. %d ) !!!\nWollen Sie die Daten wirklich "
                                                  "überschreiben")},
    {ZipMessage::SfxCannotSpan,
     TRANSLATABLE("zip",
                  "Fehler - Selbstentpackende Archive(.exe) können nicht aufgeteilt werden")},
    {ZipMessage::CentralNameCopyError,
     TRANSLATABLE("zip", "Fehler beim Kopieren eines Dateinamens einer CEH-Struktur")},
    {ZipMessage::EndRecordSkipError,
     TRANSLATABLE("zip", "Lesefehler beim Überspringen einer EOC-Struktur")},
    {ZipMessage::ArchiveCommentCopyError,
     TRANSLATABLE("zip", "Fehler beim Kopieren des Archivkommentars")},
    {ZipMessage::FirstFileGiven, TRANSLATABLE("zip",
                                              "Dies ist die erste Datei des Archivsatzes,\nbitte "
                                              "wählen Sie die letzte Datei des Satzes")},
    {ZipMessage::InsertDiskVolume, TRANSLATABLE("zip", "Please insert disk volume %.1d")},
};

// Taken from the table itself, so adding or removing a row needs no other change here.
constexpr std::size_t MessageCount = sizeof(MessageTable) / sizeof(MessageTable[0]);

// Copies the id column into an array of its own, because callers walk the ids as plain ints and
// should not need to know MessageEntry. It runs at compile time, which requires the table to stay
// constexpr.
constexpr std::array<int, MessageCount> CollectIds() {
    std::array<int, MessageCount> ids{};
    for (std::size_t i = 0; i < MessageCount; ++i)
        ids[i] = MessageTable[i].id;
    return ids;
}

// Keeps the order of the table. Being a constant of static lifetime, it can be used during the
// start of other modules, and pointers into it stay valid for the whole run.
constexpr std::array<int, MessageCount> MessageIds = CollectIds();

// Appends one argument as text. Null stands for a placeholder without an argument and adds
// nothing, so a call with too few arguments gives a gap in the text instead of a read past the
// list.
void AppendArg(std::string& out, const MessageArg* arg) {
    if (arg == nullptr)
        return;
    // The type held by the argument decides how it is written, not the letter in the pattern: a
    // string given for %d is inserted as that string, and a number given for %s as its decimal
    // digits.
    if (const auto* number = std::get_if<std::int64_t>(arg)) {
        out += std::to_string(*number);
    } else {
        // std::get throws when the variant holds something else, so a further alternative in
        // MessageArg would need its own branch before this one.
        out += std::get<std::string>(*arg);
    }
}

}  // namespace

// Returns null both for an id that is not in the table and for a row whose source text is empty,
// so the caller cannot tell the two apart. No copy is made here: the pointer is the one that the
// row's c_str() yields.
const char* FindMessageText(int id) {
    const auto* end = MessageTable + MessageCount;
    // Gives the first row whose id is not less than the one sought. That may be a row with a
    // larger id, or the end when the id is above them all, so a result alone does not mean a
    // match.
    const auto* it = std::lower_bound(MessageTable, end, id,
                                      [](const MessageEntry& e, int key) { return e.id < key; });
    // The end test has to come first, since there is no row to read at `end`. The id is compared
    // next, because the search can stop at a neighbour: with ids 10 and 20, a search for 15 stops
    // at 20.
    if (it == end || it->id != id || it->text.source[0] == '\0')
        return nullptr;
    return it->text.c_str();
}

// Together with MessageIdsEnd this forms a half-open range over the ids: the end pointer lies one
// past the last id and must not be read.
const int* MessageIdsBegin() {
    return MessageIds.data();
}
const int* MessageIdsEnd() {
    return MessageIds.data() + MessageIds.size();
}

// Knows just %s, %d, %.1d and %%, and uses the arguments strictly from left to right. "Diskette
// %.1d von %.1d" with 2 and 5 becomes "Diskette 2 von 5". A translated pattern must therefore keep
// its placeholders in the order of the arguments. Arguments left over are ignored. Inserted text
// goes straight to the output and is not scanned again, so a % in a file name stays as it is.
std::string FormatMessageText(const std::string& pattern, std::initializer_list<MessageArg> args) {
    std::string out;
    // The 16 extra bytes are only room for short arguments; the string grows by itself when they
    // need more.
    out.reserve(pattern.size() + 16);
    const MessageArg* next = args.begin();
    // Hands out the next argument and moves on, or gives null once the list is used up. AppendArg
    // accepts that null.
    auto take = [&]() -> const MessageArg* { return next != args.end() ? next++ : nullptr; };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Works byte by byte. In UTF-8 no byte of a multi-byte character equals '%', so umlauts
        // are copied whole.
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // When the % is the last character, i + 1 equals the pattern's size. substr allows that
        // and gives an empty view, which matches none of the prefixes below, so the % is written
        // out literally.
        const std::string_view rest = std::string_view(pattern).substr(i + 1);
        // Checked before the placeholders and takes no argument, so "100%%" gives "100%" and the
        // argument order is undisturbed.
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('s') || rest.starts_with('d')) {
            AppendArg(out, take());
            // Skips the letter; the loop's own ++i then steps past it. For a % at index 10, i
            // becomes 11 here and 12 for the next round.
            i += 1;
        } else if (rest.starts_with(".1d")) {
            // The precision asks for at least one digit, which std::to_string delivers anyway, 0
            // included. So this form gives the same result as %d.
            AppendArg(out, take());
            // Three characters follow the %: with the loop's step, a % at index 10 continues at
            // 14.
            i += 3;
        } else {
            // An unknown form such as %x or %5d keeps its % and uses up no argument; the
            // characters after it are copied by the following rounds. The pattern thus shows up
            // unchanged at that spot, and later placeholders still get their own arguments.
            out += '%';
        }
    }
    return out;
}
