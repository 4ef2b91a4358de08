// The batch run of the command line: every archive of the list is unpacked,
// one after another, by the archive component into the base folder or into a
// folder of its own below it; faults are counted per archive, Ctrl-C stops
// between archives or cancels the current one.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/batch_archiver.h"
#include "cli/batch_console.h"
#include "cli/cli_options.h"
#include "cli/progress_line.h"

// What one run does; the folders are absolute.
struct BatchSettings {
    std::string source;
    std::string base;
    TargetLayout layout = TargetLayout::PerArchive;
    bool folderNames = true;
    bool overwrite = false;
    std::string password;
};

struct BatchOutcome {
    int listed = 0;   // archives in the list
    int started = 0;  // archives the run worked on
    std::vector<std::string> failed;
    bool stopped = false;          // Ctrl-C stopped the run between archives
    std::string cancelledArchive;  // the archive a second Ctrl-C cancelled
    bool runFault = false;         // a fault outside any archive (engine load)
    std::string baseFolder;        // with one trailing "/"

    // 0 all unpacked without error, 1 any error, 130 stopped by Ctrl-C.
    int exitCode() const;
};

// The archives below `source` as the wizard lists them (relative names, in
// findfiles order), keeping only names that end in ".zip" in any letter
// case, so the .z01, .z02 ... parts of a split set are never listed.
std::vector<std::string> listArchives(const std::string& source, bool recurse);

class BatchRun {
  public:
    // `interrupts` reads how many times Ctrl-C was pressed during the run.
    BatchRun(BatchArchiver& archiver, BatchConsole& console, ProgressLine& progress,
             std::function<int()> interrupts);

    BatchOutcome run(const BatchSettings& settings, const std::vector<std::string>& archives);

  private:
    static void pump(void* self);
    void checkInterrupts();
    void onReport(const ArchiverReport& report);
    void onProgress(ProgressType kind, std::int64_t amount);
    void unpackOne(const BatchSettings& settings, const std::string& entry, int count);
    bool prepareTarget(const BatchSettings& settings, const std::string& entry);

    BatchArchiver& archiver_;
    BatchConsole& console_;
    ProgressLine& progress_;
    std::function<int()> interrupts_;

    BatchOutcome outcome_;
    bool inArchive_ = false;
    bool archiveFailed_ = false;
    bool extracting_ = false;
    bool stopNoticeShown_ = false;
    bool cancelSent_ = false;
};

// The closing lines: archives unpacked, those with errors by name, a stop,
// and the target folder.
std::string batchSummary(const BatchOutcome& outcome);
