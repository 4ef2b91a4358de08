// One archive unpacked on a thread of its own while the run still shows an
// earlier one, so that neither core idles where one archive ends and the
// next begins. Everything the archive's component reports is recorded in
// order; the run's thread takes the record once this archive's turn has
// come and passes it on to the observer exactly as if the archive were
// being unpacked then (batch_run.cpp).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_archiver.h"
#include "batch/batch_result.h"
#include "batch/target_folder.h"

// One recorded step of an archive, in the order it happened.
struct AheadEvent {
    enum class Kind {
        Report,    // a report of the run, the component or the engine
        Progress,  // a progress event of the component
        Starting,  // the archive's turn to be unpacked: the observer hears of it
        Finished   // the extraction ended; `amount` is the number of files written
    };
    Kind kind = Kind::Report;
    ArchiveReport report;  // Report
    bool fromComponent = false;
    ProgressType progress = ProgressType::FileStarted;  // Progress
    std::string name;                                   // Progress
    std::int64_t amount = 0;                            // Progress, Finished
};

class ArchiveAhead {
  public:
    // `archiver` has the run's settings and has read this archive's
    // directory, with its reports recorded here already.
    explicit ArchiveAhead(std::unique_ptr<BatchArchiver> archiver);
    // Cancels a run still going and waits for its thread.
    ~ArchiveAhead();
    ArchiveAhead(const ArchiveAhead&) = delete;
    ArchiveAhead& operator=(const ArchiveAhead&) = delete;

    BatchArchiver& archiver() { return *archiver_; }

    // Before start(): the run's own reports (the target folder's).
    void note(const ArchiveReport& report);
    // Unpacks into `folder` with the entry patterns `includes`, on a thread
    // of its own. Without a call the archive is not unpacked: its record
    // ends with its reports.
    void start(TargetFolder folder, std::vector<std::string> includes);

    // Waits a little for recorded steps and moves those there are to
    // `events` (maybe none); false once the archive is done and every step
    // has been taken.
    bool take(std::vector<AheadEvent>& events);
    // Asks the extraction to stop at its next event; the steps up to there
    // stay recorded. True when it had ended already (or never began).
    bool cancel();
    // An error was recorded (the directory could not be read, say).
    bool hasError();
    // The extraction is going on.
    bool running();

  private:
    void extract(const std::vector<std::string>& includes);
    void record(AheadEvent event);
    void recordReport(const ZipReport& report);
    void close();

    std::unique_ptr<BatchArchiver> archiver_;
    TargetFolder folder_;
    std::mutex mutex_;
    std::condition_variable ready_;  // steps for the run's thread, or the end
    std::condition_variable room_;   // room for a waiting extraction
    std::vector<AheadEvent> events_;
    bool taking_ = false;  // the run's thread waits for steps
    int full_ = 0;         // the extraction waits for room
    bool done_ = false;
    bool error_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};
