// An archive unpacked ahead of its turn: see archive_ahead.h.
#include "batch/archive_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "batch/batch_texts.h"

namespace {

// Steps held for an archive whose turn has not come; beyond them its
// extraction waits (inside the component's event) until the run takes
// them, so a huge archive ahead cannot fill the memory.
constexpr std::size_t kHeldEvents = 32768;
// The run's thread is woken when this many steps wait, or when the archive
// is done, and looks in at least this often: it follows the archive
// closely enough for a progress display without being woken per step.
constexpr std::size_t kWakeAfter = 256;
constexpr std::chrono::milliseconds kLookInterval{10};

ReportSource sourceOf(ReportOrigin origin) {
    return origin == ReportOrigin::Engine ? ReportSource::Engine : ReportSource::Component;
}

}  // namespace

ArchiveAhead::ArchiveAhead(std::unique_ptr<BatchArchiver> archiver)
    : archiver_(std::move(archiver)) {
    archiver_->SetOnReport([this](const ZipReport& report) { recordReport(report); });
    archiver_->SetOnProgress(
        [this](ProgressType kind, const std::string& name, std::int64_t amount) {
            AheadEvent event;
            event.kind = AheadEvent::Kind::Progress;
            event.progress = kind;
            event.name = name;
            event.amount = amount;
            record(std::move(event));
        });
}

ArchiveAhead::~ArchiveAhead() {
    cancel();
    if (thread_.joinable())
        thread_.join();
    archiver_->SetOnReport(nullptr);
    archiver_->SetOnProgress(nullptr);
}

void ArchiveAhead::note(const ArchiveReport& report) {
    AheadEvent event;
    event.report = report;
    record(std::move(event));
}

// Without a thread to be had, the archive is unpacked right here: its
// record is the same, only nothing runs at once.
void ArchiveAhead::start(TargetFolder folder, std::vector<std::string> includes) {
    folder_ = std::move(folder);
    try {
        thread_ = std::thread([this, includes]() { extract(includes); });
    } catch (const std::system_error&) {
        extract(includes);
    }
}

// Nothing may leave the thread as an exception: a fault is the archive's
// error report, and its record ends as any other.
void ArchiveAhead::extract(const std::vector<std::string>& includes) {
    AheadEvent starting;
    starting.kind = AheadEvent::Kind::Starting;
    record(std::move(starting));
    AheadEvent finished;
    finished.kind = AheadEvent::Kind::Finished;
    try {
        archiver_->SetExtrBaseDir(folder_.path());  // named in the component's messages
        archiver_->SetExtrBaseFolder(folder_.fd());
        archiver_->SetFSpecArgs(includes);
        archiver_->RunExtraction();
    } catch (const std::exception& e) {
        AheadEvent fault;
        fault.report = ArchiveReport{ReportSource::Run, 0, ReportSeverity::Error,
                                     translation::fill(batchtext::kInternalFault, {e.what()})};
        record(std::move(fault));
    }
    finished.amount = std::max<std::int32_t>(archiver_->ExtractedCount(), 0);
    record(std::move(finished));
    close();
}

void ArchiveAhead::recordReport(const ZipReport& report) {
    AheadEvent event;
    event.report = ArchiveReport{sourceOf(report.origin), report.id, report.severity, report.text};
    event.fromComponent = true;
    record(std::move(event));
}

// Runs on the thread that uses the component at the time (the extraction's,
// or the run's before the start), so a cancel is passed to the component
// on its own thread; it answers the engine's next event with a stop.
void ArchiveAhead::record(AheadEvent event) {
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (events_.size() >= kHeldEvents && !cancel_.load()) {
            ++full_;
            room_.wait(lock, [this] { return events_.size() < kHeldEvents || cancel_.load(); });
            --full_;
        }
        if (event.kind == AheadEvent::Kind::Report &&
            event.report.severity == ReportSeverity::Error)
            error_ = true;
        events_.push_back(std::move(event));
        wake = taking_ && events_.size() >= kWakeAfter;
    }
    if (wake)
        ready_.notify_one();
    if (cancel_.load())
        archiver_->SetCancelRequested(true);
}

bool ArchiveAhead::running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable() && !done_;
}

bool ArchiveAhead::hasError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void ArchiveAhead::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    ready_.notify_one();
}

bool ArchiveAhead::take(std::vector<AheadEvent>& events) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An archive never started has nothing more to come.
    const bool running = thread_.joinable();
    if (events_.empty() && !done_ && running) {
        taking_ = true;
        ready_.wait_for(lock, kLookInterval);
        taking_ = false;
    }
    if (events_.empty() && (done_ || !running))
        return false;
    events.insert(events.end(), std::make_move_iterator(events_.begin()),
                  std::make_move_iterator(events_.end()));
    events_.clear();
    const bool full = full_ > 0;
    lock.unlock();
    if (full)
        room_.notify_one();  // room again for the waiting extraction
    return true;
}

bool ArchiveAhead::cancel() {
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_.store(true);
        done = done_ || !thread_.joinable();
    }
    room_.notify_one();
    return done;
}
