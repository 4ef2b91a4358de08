// The batch core's own texts, in German, translatable: the archive states,
// the count lines of the summary and the report's captions. %1, %2 are the
// numbers or names filled in (translation::fill).
#pragma once

#include "support/translation.h"

namespace batchtext {

using translation::Text;

// States.
inline constexpr Text kUnpacked = TRANSLATABLE("batch", "entpackt");
inline constexpr Text kUnpackedWithWarnings = TRANSLATABLE("batch", "entpackt mit Warnungen");
// "Failed", for an archive that was to be unpacked; kFailedTest has a word of its own,
// "defective".
inline constexpr Text kFailed = TRANSLATABLE("batch", "fehlgeschlagen");
inline constexpr Text kSkipped = TRANSLATABLE("batch", "übersprungen");
inline constexpr Text kStopped = TRANSLATABLE("batch", "abgebrochen");
// The state skipWhenDone() sets, as a word by itself; kAlreadyDoneCount is the matching piece of
// the count line.
inline constexpr Text kAlreadyDone = TRANSLATABLE("batch", "bereits entpackt");
// Covers a test that ended with warnings too, as testArchive() gives both outcomes the one state.
inline constexpr Text kTested = TRANSLATABLE("batch", "getestet");
inline constexpr Text kFailedTest = TRANSLATABLE("batch", "fehlerhaft");

// Report weights and origins; %1: the component's or engine's message id.
inline constexpr Text kError = TRANSLATABLE("batch", "Fehler");
inline constexpr Text kWarning = TRANSLATABLE("batch", "Warnung");
inline constexpr Text kNotice = TRANSLATABLE("batch", "Hinweis");
// Takes no number, unlike the two origins below.
inline constexpr Text kRun = TRANSLATABLE("batch", "Lauf");
inline constexpr Text kComponent = TRANSLATABLE("batch", "Komponente %1");
inline constexpr Text kEngine = TRANSLATABLE("batch", "Engine %1");

// Count lines. %1 of %2 archives, with one or many.
inline constexpr Text kArchivesUnpackedOne = TRANSLATABLE("batch", "%1 von %2 Zip-Datei entpackt");
// The German noun agrees with the total, not with the count before it: "1 von 1 Zip-Datei", but "1
// von 3 Zip-Dateien".
inline constexpr Text kArchivesUnpackedMany =
    TRANSLATABLE("batch", "%1 von %2 Zip-Dateien entpackt");
inline constexpr Text kArchivesTestedOne = TRANSLATABLE("batch", "%1 von %2 Zip-Datei getestet");
inline constexpr Text kArchivesTestedMany = TRANSLATABLE("batch", "%1 von %2 Zip-Dateien getestet");
// The leading comma makes this a piece to append: "3 von 5 Zip-Dateien entpackt" and ", 2 bereits
// entpackt" form one line. A translation has to keep the comma and the space.
inline constexpr Text kAlreadyDoneCount = TRANSLATABLE("batch", ", %1 bereits entpackt");
inline constexpr Text kFilesTestedOne = TRANSLATABLE("batch", "%1 Datei geprüft");
inline constexpr Text kFilesTestedMany = TRANSLATABLE("batch", "%1 Dateien geprüft");
// This and kNoFailures are two endings for the same place, one with a number and one without.
inline constexpr Text kWithFailures = TRANSLATABLE("batch", ", %1 mit Fehlern");
inline constexpr Text kNoFailures = TRANSLATABLE("batch", ", keine Fehler");
inline constexpr Text kFilesWrittenOne =
    TRANSLATABLE("batch", "%1 Datei geschrieben, %2 vorhandene behalten");
// Here the noun agrees with %1, the files written; the kept ones in %2 read the same for one and
// for many.
inline constexpr Text kFilesWrittenMany =
    TRANSLATABLE("batch", "%1 Dateien geschrieben, %2 vorhandene behalten");
inline constexpr Text kEntriesFailed = TRANSLATABLE("batch", ", %1 fehlerhaft");
// Names no noun, so it needs no second form for a single file.
inline constexpr Text kArchiveCounts = TRANSLATABLE("batch", "%1 geschrieben, %2 behalten");

// The report.
inline constexpr Text kReportTitle =
    TRANSLATABLE("batch", "Ravelbox – Protokoll des Entpackvorgangs");
// The captions end in a space so that the value can follow directly; a translation that drops it
// would join the two.
inline constexpr Text kSourceFolder = TRANSLATABLE("batch", "Zip-Ordner: ");
inline constexpr Text kBaseFolder = TRANSLATABLE("batch", "Basisentpack-Verzeichnis: ");
inline constexpr Text kStoppedRun =
    TRANSLATABLE("batch", "Sie haben den Entpackvorgang abgebrochen.");
// The two leading spaces are part of the text and indent the line.
inline constexpr Text kParts = TRANSLATABLE("batch", "  Teile: ");
inline constexpr Text kTarget = TRANSLATABLE("batch", "  Ziel: ");
// Caption for AfterSuccess::Trash, as kDeleted is for AfterSuccess::Delete.
inline constexpr Text kMovedToTrash = TRANSLATABLE("batch", "In den Papierkorb verschoben: ");
inline constexpr Text kDeleted = TRANSLATABLE("batch", "Gelöscht: ");

// Reports of the run, per archive. %1, %2, %3: names (already quoted),
// numbers or reasons.
inline constexpr Text kPartMissing = TRANSLATABLE("batch", "Teil %1 fehlt");
// Names the kinds of path that fail a regular-file check. startAhead() turns these down without a
// report and leaves them to the run's own path.
inline constexpr Text kNotRegularFile =
    TRANSLATABLE("batch", "Keine reguläre Datei (Ordner, FIFO, Gerät oder Socket); nicht geöffnet");
inline constexpr Text kNoPasswordFits = TRANSLATABLE("batch", "kein passendes Passwort");
// Not the same as kNoPasswordFits: here no encrypted entry allowed a check in advance, so whether
// the password is right stays open.
inline constexpr Text kPasswordUnchecked =
    TRANSLATABLE("batch", "Das Passwort ließ sich an keinem verschlüsselten Eintrag vorab prüfen");
// %1 is the archive's stem as it was, %2 the name the folder finally got, which may differ for
// being taken as well.
inline constexpr Text kBadFolderName =
    TRANSLATABLE("batch", "Der Name %1 taugt nicht als Ordnername; Zielverzeichnis ist %2");
inline constexpr Text kFolderTakenInRun = TRANSLATABLE(
    "batch", "Eine andere Zip-Datei dieses Laufs entpackt schon nach %1; Zielverzeichnis ist %2");
// %2 is a reason in lower case that completes the sentence after the colon.
inline constexpr Text kTargetUnusable =
    TRANSLATABLE("batch", "Zielverzeichnis %1 kann nicht benutzt werden: %2");
inline constexpr Text kAlreadyDoneReport =
    TRANSLATABLE("batch", "Bereits entpackt: %1 enthält jeden Eintrag mit Größe und Zeit");
// The order is where the files are now, where they were to go, and why they could not. Swapping
// the first two would send the user to the wrong folder.
inline constexpr Text kLeftInStaging = TRANSLATABLE(
    "batch", "Das Entpackte bleibt in %1: es kann nicht nach %2 verschoben werden: %3");
// %1 is the name wanted, %2 the one used instead. It reports a success under another name, hence a
// warning and not an error.
inline constexpr Text kNameTaken =
    TRANSLATABLE("batch", "%1 ist schon vorhanden; das Ergebnis heißt %2");
// Has no placeholder and is reported as it stands, without translation::fill.
inline constexpr Text kKeptNotClean = TRANSLATABLE(
    "batch",
    "Die Zip-Datei bleibt erhalten: nicht jeder Eintrag wurde fehlerfrei geschrieben oder ist "
    "unverändert vorhanden");
// %1 is the part found changed or gone, which in a set of several parts need not be the first.
inline constexpr Text kKeptChanged = TRANSLATABLE(
    "batch",
    "Die Zip-Datei bleibt erhalten: %1 wurde während des Entpackens verändert oder entfernt");
// Both figures are given in bytes, the size first and the limit second.
inline constexpr Text kNestedOverLimit = TRANSLATABLE(
    "batch",
    "Verschachtelte Zip-Datei %1 nicht entpackt: %2 Bytes überschreiten die Grenze von %3 Bytes "
    "für verschachtelte Archive");
inline constexpr Text kInternalFault = TRANSLATABLE(
    "batch", "Interner Fehler beim Entpacken: %1; die Zip-Datei ist nicht vollständig entpackt");
inline constexpr Text kNestedUnpacked =
    TRANSLATABLE("batch", "Verschachtelte Zip-Datei %1 entpackt nach %2");

// Removing the archive after success. %1: the part, %2: the reason.
inline constexpr Text kNotTrashed =
    TRANSLATABLE("batch", "\"%1\" konnte nicht in den Papierkorb verschoben werden: %2");
// The quotes are in the text here, as in kNotTrashed, so %1 is the bare name; one already quoted
// would show doubled quotes.
inline constexpr Text kNotDeleted =
    TRANSLATABLE("batch", "\"%1\" konnte nicht gelöscht werden: %2");
// Written as a reason, in lower case and without a full stop, to stand after the colon of
// kNotTrashed.
inline constexpr Text kNoTrash =
    TRANSLATABLE("batch", "kein Papierkorb auf diesem Datenträger nutzbar");

// Why a folder cannot be used.
inline constexpr Text kNoPermission = TRANSLATABLE("batch", "keine Berechtigung");
inline constexpr Text kNoSuchFolder = TRANSLATABLE("batch", "Verzeichnis nicht vorhanden");
// A predicate without a subject: it reads on from the folder named earlier in the sentence, and so
// does kIsSymlink.
inline constexpr Text kNotAFolder = TRANSLATABLE("batch", "ist kein Verzeichnis");
// Kept apart from kNotAFolder because a link may well lead to a folder, and the user would not
// understand being told otherwise.
inline constexpr Text kIsSymlink = TRANSLATABLE("batch", "ist eine symbolische Verknüpfung");
inline constexpr Text kReadOnlyFs = TRANSLATABLE("batch", "schreibgeschütztes Dateisystem");
inline constexpr Text kNoSpace = TRANSLATABLE("batch", "kein Platz auf dem Datenträger");
inline constexpr Text kNameTooLong = TRANSLATABLE("batch", "Name zu lang");

}  // namespace batchtext
