// The fixed German texts of the command line: the folder checks it shares
// with the wizard, its usage errors, the summary and the help page.
#pragma once

#include "support/translation.h"

namespace clitext {

using translation::Text;

// The wizard's own checks, word for word.
inline constexpr Text kNoFolder = TRANSLATABLE("cli", "Kein Ordner angegeben!");
inline constexpr Text kFolderNotFound = TRANSLATABLE("cli", "Ordner nicht gefunden!");
inline constexpr Text kNoArchives = TRANSLATABLE("cli", "Keine Zip-Dateien vorhanden/angegeben!");
inline constexpr Text kStoppedText =
    TRANSLATABLE("cli", "Sie haben den Entpackvorgang abgebrochen.");

// Usage errors.
inline constexpr Text kUnknownOption = TRANSLATABLE("cli", "Unbekannte Option: ");
// The colon and blank at the end belong to the text: the parser appends the option's spelling
// directly, giving "Wert fehlt für Option: -d".
inline constexpr Text kMissingValue = TRANSLATABLE("cli", "Wert fehlt für Option: ");
// Names the three words Parser::applyLayout() compares with; a new layout has to be added in both
// places.
inline constexpr Text kBadLayout =
    TRANSLATABLE("cli", "Ungültiges Verzeichnis-Layout (base, per-archive oder smart): ");
// A complete sentence to which the parser appends nothing, unlike the texts that end in a colon.
inline constexpr Text kTrashAndDelete =
    TRANSLATABLE("cli", "--trash-after und --delete-after schließen einander aus.");
inline constexpr Text kDryRunAndTest =
    TRANSLATABLE("cli", "--dry-run und --test schließen einander aus.");
// Refused because a test run writes no files, so removing the archive afterwards would leave the
// user without its contents.
inline constexpr Text kTestAndRemove = TRANSLATABLE(
    "cli", "--test entpackt nichts: --trash-after und --delete-after gehen damit nicht.");
// The 16 repeats kMaxNestedDepth of the parser as plain text and has to be changed together with
// it.
inline constexpr Text kBadNestedDepth =
    TRANSLATABLE("cli", "Ungültige Schachteltiefe (0 bis 16): ");
// The letters are those parseBytes() knows. Zero is excluded here although it is a valid depth,
// since a stored limit of 0 means that none was given.
inline constexpr Text kBadNestedLimit = TRANSLATABLE(
    "cli",
    "Ungültige Grenze für verschachtelte Archive (Bytes, auch mit K, M, G, T; größer als 0): ");
// Shown when nameenc::parseEncodingName() does not know the name. The list is typed out here, not
// built from that function, so a new encoding must be added by hand.
inline constexpr Text kBadEncoding = TRANSLATABLE(
    "cli",
    "Unbekannte Kodierung (auto, utf-8, cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
    "cp932, cp936, cp949, cp950): ");
// Lists the same six names as the table in parseConflictPolicy().
inline constexpr Text kBadConflict = TRANSLATABLE(
    "cli",
    "Ungültige Regel für existierende Dateien (skip, overwrite, rename, rename-existing, newer "
    "oder ask): ");
// Announces a fallback instead of refusing the option, so its wording has to match what is really
// done with existing files.
inline constexpr Text kAskWithoutTerminal = TRANSLATABLE(
    "cli",
    "--conflict ask: kein Terminal für die Rückfrage; existierende Dateien werden behalten "
    "(wie --conflict skip).");
// Unlike the nested limit, this value takes no unit letter: "512" is valid, "512M" is not.
inline constexpr Text kBadMemoryLimit =
    TRANSLATABLE("cli", "Ungültige Speichergrenze (ganze Zahl von MiB, größer als 0): ");
inline constexpr Text kNoCommonFolder = TRANSLATABLE(
    "cli", "Die Quellen haben keinen gemeinsamen Ordner außer /: bitte -d BASIS angeben.");
// Used when there are arguments but neither mode among them; a call with no arguments gets the
// help page instead.
inline constexpr Text kNoMode =
    TRANSLATABLE("cli", "Bitte --batch ORDNER oder --list ARCHIV angeben.");
inline constexpr Text kTwoModes = TRANSLATABLE("cli", "--batch und --list schließen einander aus.");
// Followed by the first surplus operand only: "--list a.zip b.zip c.zip" names b.zip.
inline constexpr Text kStrayArgument = TRANSLATABLE("cli", "Unerwartetes Argument: ");
// Takes the place of kMissingValue when --list has no value, so no option name follows it.
inline constexpr Text kNoArchiveNamed = TRANSLATABLE("cli", "Keine Zip-Datei angegeben!");
inline constexpr Text kArchiveNotFound = TRANSLATABLE("cli", "Zip-Datei nicht gefunden: ");
inline constexpr Text kNotARegularFile =
    TRANSLATABLE("cli", "Keine reguläre Datei (Ordner, FIFO, Gerät oder Socket): ");
// The blank at the end here and the one at the start of the next text leave room for the part
// between them.
inline constexpr Text kPart = TRANSLATABLE("cli", "Teil ");
inline constexpr Text kPartMissing = TRANSLATABLE("cli", " fehlt");
inline constexpr Text kReportNotWritten =
    TRANSLATABLE("cli", "Protokoll kann nicht geschrieben werden: ");
inline constexpr Text kSeeHelp = TRANSLATABLE("cli", "Hilfe: ");  // followed by "PROGRAMM --help"
inline constexpr Text kBaseNotCreated =
    TRANSLATABLE("cli", "Zielverzeichnis kann nicht angelegt werden: ");
inline constexpr Text kPasswordPrompt = TRANSLATABLE("cli", "Passwort: ");
inline constexpr Text kNoPasswordInput = TRANSLATABLE("cli", "Kein Passwort eingegeben!");
inline constexpr Text kPasswordFileUnreadable =
    TRANSLATABLE("cli", "Passwortdatei kann nicht gelesen werden: ");
// The limit is written into the text, so it does not follow a change of the real one.
inline constexpr Text kPasswordFileTooLarge =
    TRANSLATABLE("cli", "Passwortdatei ist zu groß (höchstens 1 MiB): ");
// Mode 600 leaves reading and writing to the file's owner alone.
inline constexpr Text kPasswordFileOpen =
    TRANSLATABLE("cli", "Warnung: Passwortdatei ist für andere lesbar (besser chmod 600): ");
inline constexpr Text kNoPasswordTerminal =
    TRANSLATABLE("cli", "Warnung: kein Terminal, --ask-password fragt nicht nach Passwörtern");

// Ctrl-C during a run.
inline constexpr Text kFirstInterrupt = TRANSLATABLE(
    "cli",
    "Abbruch, sobald die begonnenen Zip-Dateien fertig sind (nochmals Strg+C bricht sofort ab).");
// Has to agree with the first message: one Ctrl-C lets the begun archives finish, the second
// aborts them.
inline constexpr Text kSecondInterrupt =
    TRANSLATABLE("cli", "Die begonnenen Zip-Dateien werden abgebrochen.");

// Summary.
inline constexpr Text kArchiveSingular = TRANSLATABLE("cli", "Zip-Datei");
// These two hold the bare noun without %1, so the number has to be put in front separately;
// kArchiveOne and kArchiveMany below include it.
inline constexpr Text kArchivePlural = TRANSLATABLE("cli", "Zip-Dateien");
inline constexpr Text kCancelledArchive = TRANSLATABLE("cli", "Abgebrochen: ");
inline constexpr Text kSkipped = TRANSLATABLE("cli", " übersprungen");
inline constexpr Text kTargetFolder = TRANSLATABLE("cli", "Zielverzeichnis: ");

// The listing.
inline constexpr Text kListHeader =
    TRANSLATABLE("cli", "     Größe    Gepackt  Methode     CRC-32    Datum      Zeit      Name");
// The blanks and commas of these pieces join them into one line, such as "3 Einträge, 1200 Bytes,
// 800 gepackt". Dropping one would run a number into a word.
inline constexpr Text kEntriesSingular = TRANSLATABLE("cli", " Eintrag, ");
inline constexpr Text kEntriesPlural = TRANSLATABLE("cli", " Einträge, ");
inline constexpr Text kBytesTotal = TRANSLATABLE("cli", " Bytes, ");
inline constexpr Text kPackedTotal = TRANSLATABLE("cli", " gepackt");
inline constexpr Text kComment = TRANSLATABLE("cli", "Kommentar: ");
inline constexpr Text kStartOffset = TRANSLATABLE("cli", "Archivbeginn (ArchiveStartOffset): ");
inline constexpr Text kEncoding = TRANSLATABLE("cli", "Kodierung: ");
// Marks a method of strong encryption in the listing, after the "*" of an
// encrypted entry.
inline constexpr Text kStrongEncryption = TRANSLATABLE("cli", "*stark");
inline constexpr Text kWarning = TRANSLATABLE("cli", "Warnung ");
inline constexpr Text kError = TRANSLATABLE("cli", "Fehler ");

// The preview of --dry-run. %1: a name, a count or a reason.
inline constexpr Text kPlanFault = TRANSLATABLE("cli", "%1: nicht entpackbar: %2");
// The singular fits exactly 1; German uses the plural for 0 as well: "0 Einträge". With %1 inside
// the text, a translation can place the number where its grammar needs it.
inline constexpr Text kEntryOne = TRANSLATABLE("cli", "%1 Eintrag");
inline constexpr Text kEntryMany = TRANSLATABLE("cli", "%1 Einträge");
inline constexpr Text kByteOne = TRANSLATABLE("cli", "%1 Byte");
inline constexpr Text kByteMany = TRANSLATABLE("cli", "%1 Bytes");
// Begins with a comma because it continues a line already started.
inline constexpr Text kPlanDone = TRANSLATABLE("cli", ", bereits entpackt");
inline constexpr Text kPlanConflict = TRANSLATABLE("cli", "  vorhanden: %1");
// Opens the closing line, whose optional pieces bring their own commas: "Vorschau: 3 Zip-Dateien,
// 1 nicht entpackbar, 2 vorhandene Dateien; nichts geschrieben."
inline constexpr Text kPreview = TRANSLATABLE("cli", "Vorschau: ");
inline constexpr Text kArchiveOne = TRANSLATABLE("cli", "%1 Zip-Datei");
inline constexpr Text kArchiveMany = TRANSLATABLE("cli", "%1 Zip-Dateien");
inline constexpr Text kPlanFaults = TRANSLATABLE("cli", ", %1 nicht entpackbar");
inline constexpr Text kExistingOne = TRANSLATABLE("cli", ", %1 vorhandene Datei");
inline constexpr Text kExistingMany = TRANSLATABLE("cli", ", %1 vorhandene Dateien");
inline constexpr Text kNothingWritten = TRANSLATABLE("cli", "; nichts geschrieben.");

// Questions on the terminal. %1: the archive's name.
inline constexpr Text kWrongPassword = TRANSLATABLE("cli", "Das Passwort passt nicht.");
inline constexpr Text kPasswordFor = TRANSLATABLE("cli", "Passwort für %1: ");
// The letters are the answers the question reads; they stay as they are.
inline constexpr Text kConflictQuestion =
    TRANSLATABLE("cli", " existiert. Überschreiben? [j]a, [n]ein, [a]lle, [k]eine, [u]mbenennen: ");

// The progress line. %1 of %2 archives; %1 of %2 bytes.
inline constexpr Text kProgressArchive = TRANSLATABLE("cli", "Zip-Datei %1 von %2: ");
// Names no unit itself, so a unit has to come with the amounts filled in.
inline constexpr Text kProgressBytes = TRANSLATABLE("cli", "%1 von %2");

// --version.
inline constexpr Text kComponentVersion = TRANSLATABLE("cli", "Archivkomponente ");
inline constexpr Text kEngineVersion = TRANSLATABLE("cli", "Entpack-Engine ");
// Reads on from kEngineVersion in place of a version: "Entpack-Engine nicht gefunden".
inline constexpr Text kEngineNotFound = TRANSLATABLE("cli", "nicht gefunden");
inline constexpr Text kEngineLibraries = TRANSLATABLE("cli", "Bibliotheken der Engine: ");

}  // namespace clitext
