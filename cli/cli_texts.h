// The fixed German texts of the command line: the folder checks it shares
// with the wizard, its usage errors, the summary and the help page.
#pragma once

namespace clitext {

// The wizard's own checks, word for word.
inline constexpr const char* kNoFolder = "Kein Ordner angegeben!";
inline constexpr const char* kFolderNotFound = "Ordner nicht gefunden!";
inline constexpr const char* kNoArchives = "Keine Zip-Dateien vorhanden/angegeben!";
inline constexpr const char* kStoppedText = "Sie haben den Entpackvorgang abgebrochen.";

// Usage errors.
inline constexpr const char* kUnknownOption = "Unbekannte Option: ";
inline constexpr const char* kMissingValue = "Wert fehlt für Option: ";
inline constexpr const char* kBadLayout =
    "Ungültiges Verzeichnis-Layout (base, per-archive oder smart): ";
inline constexpr const char* kTrashAndDelete =
    "--trash-after und --delete-after schließen einander aus.";
inline constexpr const char* kDryRunAndTest = "--dry-run und --test schließen einander aus.";
inline constexpr const char* kTestAndRemove =
    "--test entpackt nichts: --trash-after und --delete-after gehen damit nicht.";
inline constexpr const char* kBadNestedDepth = "Ungültige Schachteltiefe (0 bis 16): ";
inline constexpr const char* kBadNestedLimit =
    "Ungültige Grenze für verschachtelte Archive (Bytes, auch mit K, M, G, T; größer als 0): ";
inline constexpr const char* kBadEncoding =
    "Unbekannte Kodierung (auto, utf-8, cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
    "cp932, cp936, cp949, cp950): ";
inline constexpr const char* kBadConflict =
    "Ungültige Regel für existierende Dateien (skip, overwrite, rename, rename-existing, newer "
    "oder ask): ";
inline constexpr const char* kAskWithoutTerminal =
    "--conflict ask: kein Terminal für die Rückfrage; existierende Dateien werden behalten "
    "(wie --conflict skip).";
inline constexpr const char* kBadMemoryLimit =
    "Ungültige Speichergrenze (ganze Zahl von MiB, größer als 0): ";
inline constexpr const char* kNoCommonFolder =
    "Die Quellen haben keinen gemeinsamen Ordner außer /: bitte -d BASIS angeben.";
inline constexpr const char* kNoMode = "Bitte --batch ORDNER oder --list ARCHIV angeben.";
inline constexpr const char* kTwoModes = "--batch und --list schließen einander aus.";
inline constexpr const char* kStrayArgument = "Unerwartetes Argument: ";
inline constexpr const char* kNoArchiveNamed = "Keine Zip-Datei angegeben!";
inline constexpr const char* kArchiveNotFound = "Zip-Datei nicht gefunden: ";
inline constexpr const char* kNotARegularFile =
    "Keine reguläre Datei (Ordner, FIFO, Gerät oder Socket): ";
inline constexpr const char* kPart = "Teil ";
inline constexpr const char* kPartMissing = " fehlt";
inline constexpr const char* kReportNotWritten = "Protokoll kann nicht geschrieben werden: ";
inline constexpr const char* kSeeHelp = "Hilfe: ";  // followed by "PROGRAMM --help"
inline constexpr const char* kBaseNotCreated = "Zielverzeichnis kann nicht angelegt werden: ";
inline constexpr const char* kPasswordPrompt = "Passwort: ";
inline constexpr const char* kNoPasswordInput = "Kein Passwort eingegeben!";
inline constexpr const char* kPasswordFileUnreadable = "Passwortdatei kann nicht gelesen werden: ";
inline constexpr const char* kPasswordFileTooLarge =
    "Passwortdatei ist zu groß (höchstens 1 MiB): ";
inline constexpr const char* kPasswordFileOpen =
    "Warnung: Passwortdatei ist für andere lesbar (besser chmod 600): ";
inline constexpr const char* kNoPasswordTerminal =
    "Warnung: kein Terminal, --ask-password fragt nicht nach Passwörtern";

// Ctrl-C during a run.
inline constexpr const char* kFirstInterrupt =
    "Abbruch nach der laufenden Zip-Datei (nochmals Strg+C bricht sie sofort ab).";
inline constexpr const char* kSecondInterrupt = "Die laufende Zip-Datei wird abgebrochen.";

// Summary.
inline constexpr const char* kArchiveSingular = "Zip-Datei";
inline constexpr const char* kArchivePlural = "Zip-Dateien";
inline constexpr const char* kCancelledArchive = "Abgebrochen: ";
inline constexpr const char* kSkipped = " übersprungen";
inline constexpr const char* kTargetFolder = "Zielverzeichnis: ";

// The listing.
inline constexpr const char* kListHeader =
    "     Größe    Gepackt  Methode     CRC-32    Datum      Zeit      Name";
inline constexpr const char* kEntriesSingular = " Eintrag, ";
inline constexpr const char* kEntriesPlural = " Einträge, ";
inline constexpr const char* kBytesTotal = " Bytes, ";
inline constexpr const char* kPackedTotal = " gepackt";
inline constexpr const char* kComment = "Kommentar: ";
inline constexpr const char* kStartOffset = "Archivbeginn (ArchiveStartOffset): ";
inline constexpr const char* kEncoding = "Kodierung: ";
inline constexpr const char* kWarning = "Warnung ";
inline constexpr const char* kError = "Fehler ";

}  // namespace clitext
