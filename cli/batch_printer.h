// The command line's view of a batch run: the reports as they come, under
// the archive's name, the progress line, Ctrl-C and the other terminating
// signals, the closing summary and the exit status, all from the batch
// core's results.
#pragma once

#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "cli/batch_console.h"
#include "cli/progress_line.h"

// How many times SIGINT arrived, and the terminating signal other than
// SIGINT that arrived (0 for none), as the run reads them.
struct InterruptState {
    int interrupts = 0;
    int terminatingSignal = 0;
};

class ConsoleBatchObserver : public BatchObserver {
  public:
    ConsoleBatchObserver(BatchConsole& console, ProgressLine& progress,
                         std::function<InterruptState()> interrupts);

    void archiveStarting(int number, int count, const ArchiveResult& archive) override;
    void archiveProgress(ProgressType kind, const std::string& filename,
                         std::int64_t amount) override;
    void archiveReport(const ArchiveResult* archive, const ArchiveReport& report) override;
    void archiveFinished(const ArchiveResult& archive) override;
    ConflictAnswer conflictQuestion(const ArchiveResult& archive,
                                    const std::string& path) override {
        return console_.askConflict(archive.name, path);
    }
    bool stopRequested() override;
    bool cancelRequested() override;

    // Prints the notices of a first and a second Ctrl-C once each.
    void checkInterrupts();

  private:
    BatchConsole& console_;
    ProgressLine& progress_;
    std::function<InterruptState()> interrupts_;
    bool stopNoticeShown_ = false;
    bool cancelNoticeShown_ = false;
};

// The closing lines: the stop, archives unpacked and those with errors by
// name, files written and kept, a cancelled archive, those skipped, and the
// target folder.
std::string batchSummary(const BatchResult& result);

// 0 every archive unpacked (warnings allowed); 1 an archive failed or nothing
// was written where files were expected; 128 + the signal when SIGINT or
// another terminating signal stopped the run.
int batchExitCode(const BatchResult& result, const InterruptState& interrupts);
