// The outcome of a batch run: one result per archive (its state, what was
// written, kept and lost, every report with origin, id and weight) and the
// texts made from them, so every summary counts from the same results.
#pragma once

#include <string>
#include <vector>

#include "zip/ZipReport.h"

enum class ArchiveState {
    Unpacked,              // every entry written, no report worth a warning
    UnpackedWithWarnings,  // written, with warnings (files kept, folder renamed, ...)
    Failed,                // not unpacked, or entries lost
    Skipped,               // not started: the run was stopped before it
    Stopped,               // cancelled while it was being unpacked
    AlreadyDone,           // skipped: its target holds every entry already
    Tested                 // decoded and checked without writing (test only), no fault
};

// Who made a report: the batch run itself (target folder, missing part,
// not a file, ...), the archive component or the engine.
enum class ReportSource { Run, Component, Engine };

struct ArchiveReport {
    ReportSource origin = ReportSource::Run;
    int id = 0;  // component message id, engine message code, or 0 for the run's own
    ReportSeverity severity = ReportSeverity::Error;
    std::string text;
};

struct ArchiveResult {
    std::string name;                // relative to the source folder
    std::vector<std::string> parts;  // every part of a set; the name alone otherwise
    std::string target;              // the folder it was (to be) unpacked into
    ArchiveState state = ArchiveState::Skipped;
    int written = 0;        // files written
    int kept = 0;           // existing files kept (overwrite off)
    int failedEntries = 0;  // entries the engine could not unpack
    std::vector<ArchiveReport> reports;
    // The parts moved to the trash or deleted after the archive unpacked
    // cleanly; `trashed` tells which of the two.
    std::vector<std::string> removedParts;
    bool trashed = false;

    // The text of the first error, else of the first warning; empty when none.
    std::string firstReason() const;
};

struct BatchResult {
    std::string sourceFolder;  // with one trailing "/"
    std::string baseFolder;    // with one trailing "/"
    std::vector<ArchiveResult> archives;
    std::vector<ArchiveReport> runReports;  // reports outside any archive (engine load)
    bool stopped = false;                   // the user stopped the run
    bool testOnly = false;                  // a test run: nothing was to be written

    int count(ArchiveState state) const;
    int unpacked() const;  // Unpacked and UnpackedWithWarnings
    // Unpacked, unpacked with warnings, already done or tested without fault.
    int settled() const;
    int written() const;
    int kept() const;
    int failedEntries() const;
    // Files were expected but not one was written: every one existed already.
    bool nothingWritten() const;
    // Every archive unpacked, something written where something was there.
    bool success() const;
};

// "entpackt", "entpackt mit Warnungen", "fehlgeschlagen", "übersprungen", "abgebrochen",
// "bereits entpackt", "getestet" (a failed test: "fehlerhaft").
std::string stateText(ArchiveState state, bool testOnly = false);

// "7 von 11 Zip-Dateien entpackt, 4 mit Fehlern" (", 2 bereits entpackt" when
// some were); a test run: "3 von 4 Zip-Dateien getestet, 1 fehlerhaft".
std::string archiveCountLine(const BatchResult& result);
// "12 Dateien geschrieben, 10 vorhandene behalten[, 2 fehlerhaft]".
std::string fileCountLine(const BatchResult& result);
// "3 geschrieben, 1 behalten[, 2 fehlerhaft]" for one archive.
// The line about the parts removed after success: "In den Papierkorb
// verschoben: a.z01, a.zip" / "Gelöscht: a.zip"; empty when none.
std::string removedPartsLine(const ArchiveResult& archive);
std::string archiveCounts(const ArchiveResult& archive);

// The plain UTF-8 report of a run that both front-ends save: the folders,
// the two count lines, then every archive with its state, counts, target
// and reports.
std::string batchReportText(const BatchResult& result);
