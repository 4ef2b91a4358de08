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
inline constexpr Text kFailed = TRANSLATABLE("batch", "fehlgeschlagen");
inline constexpr Text kSkipped = TRANSLATABLE("batch", "übersprungen");
inline constexpr Text kStopped = TRANSLATABLE("batch", "abgebrochen");
inline constexpr Text kAlreadyDone = TRANSLATABLE("batch", "bereits entpackt");
inline constexpr Text kTested = TRANSLATABLE("batch", "getestet");
inline constexpr Text kFailedTest = TRANSLATABLE("batch", "fehlerhaft");

// Report weights and origins; %1: the component's or engine's message id.
inline constexpr Text kError = TRANSLATABLE("batch", "Fehler");
inline constexpr Text kWarning = TRANSLATABLE("batch", "Warnung");
inline constexpr Text kNotice = TRANSLATABLE("batch", "Hinweis");
inline constexpr Text kRun = TRANSLATABLE("batch", "Lauf");
inline constexpr Text kComponent = TRANSLATABLE("batch", "Komponente %1");
inline constexpr Text kEngine = TRANSLATABLE("batch", "Engine %1");

// Count lines. %1 of %2 archives, with one or many.
inline constexpr Text kArchivesUnpackedOne = TRANSLATABLE("batch", "%1 von %2 Zip-Datei entpackt");
inline constexpr Text kArchivesUnpackedMany =
    TRANSLATABLE("batch", "%1 von %2 Zip-Dateien entpackt");
inline constexpr Text kArchivesTestedOne = TRANSLATABLE("batch", "%1 von %2 Zip-Datei getestet");
inline constexpr Text kArchivesTestedMany = TRANSLATABLE("batch", "%1 von %2 Zip-Dateien getestet");
inline constexpr Text kAlreadyDoneCount = TRANSLATABLE("batch", ", %1 bereits entpackt");
inline constexpr Text kFilesTestedOne = TRANSLATABLE("batch", "%1 Datei geprüft");
inline constexpr Text kFilesTestedMany = TRANSLATABLE("batch", "%1 Dateien geprüft");
inline constexpr Text kWithFailures = TRANSLATABLE("batch", ", %1 mit Fehlern");
inline constexpr Text kNoFailures = TRANSLATABLE("batch", ", keine Fehler");
inline constexpr Text kFilesWrittenOne =
    TRANSLATABLE("batch", "%1 Datei geschrieben, %2 vorhandene behalten");
inline constexpr Text kFilesWrittenMany =
    TRANSLATABLE("batch", "%1 Dateien geschrieben, %2 vorhandene behalten");
inline constexpr Text kEntriesFailed = TRANSLATABLE("batch", ", %1 fehlerhaft");
inline constexpr Text kArchiveCounts = TRANSLATABLE("batch", "%1 geschrieben, %2 behalten");

// The report.
inline constexpr Text kReportTitle =
    TRANSLATABLE("batch", "Ravelbox – Protokoll des Entpackvorgangs");
inline constexpr Text kSourceFolder = TRANSLATABLE("batch", "Zip-Ordner: ");
inline constexpr Text kBaseFolder = TRANSLATABLE("batch", "Basisentpack-Verzeichnis: ");
inline constexpr Text kStoppedRun =
    TRANSLATABLE("batch", "Sie haben den Entpackvorgang abgebrochen.");
inline constexpr Text kParts = TRANSLATABLE("batch", "  Teile: ");
inline constexpr Text kTarget = TRANSLATABLE("batch", "  Ziel: ");
inline constexpr Text kMovedToTrash = TRANSLATABLE("batch", "In den Papierkorb verschoben: ");
inline constexpr Text kDeleted = TRANSLATABLE("batch", "Gelöscht: ");

}  // namespace batchtext
