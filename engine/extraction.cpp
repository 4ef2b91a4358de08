// The job runner: planning, worker threads, ordered reporting and commits.
#include "engine/extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/builtin_stages.h"
#include "engine/conflict_policy.h"
#include "engine/entry_decoder.h"
#include "engine/entry_plan.h"
#include "engine/folder_table.h"
#include "engine/messages.h"
#include "engine/output_file.h"
#include "engine/task_queue.h"
#include "engine/unpacker.h"
#include "engine/write_behind.h"

namespace unpacker {
namespace {

// Entries decoded ahead of the one being reported; bounds open files
// waiting for their commit and buffered events.
constexpr size_t kLookahead = 64;
constexpr size_t kChunkSize = size_t{1} << 20;
// Small entries are claimed and handed back in batches of up to this many,
// whose stored bytes (at most one input buffer) are read with one call.
constexpr size_t kBatchLimit = 16;
constexpr uint64_t kSmallStored = uint64_t{64} << 10;
constexpr uint64_t kSmallOutput = kChunkSize;
// Entries at least this large are written by the worker's writing thread
// while the worker decodes on.
constexpr uint64_t kWriteBehindSize = uint64_t{8} << 20;
constexpr uint64_t kProgressStep = uint64_t{1} << 20;
// Jobs of at most kBatchLimit entries and this many bytes run on one worker.
constexpr uint64_t kSmallJobBytes = uint64_t{1} << 20;
constexpr size_t kLinkTargetLimit = 4096;
constexpr unsigned kMaxWorkers = 8;

struct TaskResult {
    bool ok = false;
    SharedFd folder;
    TemporaryFile temporary;  // the decoded file until its commit
    std::string linkTarget;
};

// What a worker keeps from one entry to the next: decoded output, stored
// bytes read from the archive (a whole batch's when they fit), its decoder
// states and the events it has not handed over yet.
struct Worker {
    std::vector<uint8_t> output = std::vector<uint8_t>(kChunkSize);
    std::vector<uint8_t> input = std::vector<uint8_t>(kChunkSize);
    uint64_t batchStart = 0;  // the batch's stored bytes in `input`, when batchSize > 0
    size_t batchSize = 0;
    ReusedStates states;
    std::vector<WorkerEvent> outbox;
    std::vector<uint8_t> spare;  // the second output buffer, once a large entry came
    WriteBehind writer;
};

struct DeferredLink {
    size_t task;
    std::string target;
};

class Extraction {
  public:
    Extraction(ArchiveSource& source, const JobSettings& settings, const TargetFolder* target,
               const EventSink& sink, std::vector<EntryPlan> plans, std::vector<Event> archiveNotes)
        : source_(source),
          settings_(settings),
          target_(target),
          sink_(sink),
          plans_(std::move(plans)),
          archiveNotes_(std::move(archiveNotes)),
          budget_(settings.memory),
          queue_(plans_.size(), kLookahead, kBatchLimit,
                 [this](size_t first, size_t task) { return joinsBatch(first, task); }),
          results_(kLookahead),
          umask_(currentUmask()) {
        if (target_ != nullptr) {
            folders_.emplace(*target_);
        }
    }

    ~Extraction() { stopWorkers(); }

    int32_t run(bool& stopped);

  private:
    bool writing() const { return !settings_.test && target_ != nullptr; }

    // Calling thread.
    bool emit(int32_t action, int32_t code, int64_t amount, std::string text,
              int64_t* reply = nullptr);
    void report(const EntryPlan& plan, MessageCode code, const std::string& text);
    void notice(const EntryPlan& plan, const std::string& text);
    void reportDecision(const EntryPlan& plan, Decision decision);
    Decision decideAtCommit(const EntryPlan& plan, int folder);
    void reportPlacement(const EntryPlan& plan, const Placement& placed);
    bool waitForTask(size_t task);
    void forward(WorkerEvent& event);
    bool commit(size_t task);
    bool commitFile(size_t task, TaskResult& result);
    bool commitDirectory(const EntryPlan& plan);
    bool commitLink(size_t task, const std::string& target);
    void finishDirectories();
    void removeLeftovers();
    void startWorkers(uint64_t totalBytes);
    void stopWorkers();

    // Worker threads.
    void workerLoop();
    bool smallEntry(size_t task) const;
    bool joinsBatch(size_t first, size_t task) const;
    void readBatch(size_t first, size_t end, Worker& worker);
    void process(size_t task, Worker& worker);
    // Returns the bytes written since the last progress event.
    int64_t processData(size_t task, Worker& worker, TaskResult& result);
    void noteReadFailure();
    bool prepareFile(size_t task, Worker& worker, TaskResult& result, TemporaryFile& file);
    // Overwriting without time rules: no need to look at the file first.
    bool plainOverwrite() const {
        return settings_.overwrite && !settings_.update && !settings_.freshen;
    }
    void postMessage(Worker& worker, size_t task, MessageCode code, const std::string& text);

    ArchiveSource& source_;
    const JobSettings& settings_;
    const TargetFolder* target_;
    const EventSink& sink_;
    std::vector<EntryPlan> plans_;
    std::vector<Event> archiveNotes_;  // comment and notices, sent after the totals

    MemoryBudget budget_;
    TaskQueue queue_;
    std::vector<TaskResult> results_;      // by task % kLookahead
    std::vector<WorkerEvent> ready_;       // the calling thread's events at hand
    std::atomic<bool> readFailed_{false};  // the archive could not be read to the end
    std::vector<std::thread> workers_;
    std::optional<FolderTable> folders_;  // when writing
    OutputFiles outputs_;

    bool stopped_ = false;
    mode_t umask_;
    std::vector<DeferredLink> links_;
    std::vector<size_t> directories_;
};

bool Extraction::emit(int32_t action, int32_t code, int64_t amount, std::string text,
                      int64_t* reply) {
    if (stopped_) {
        return false;
    }
    Event event{action, code, amount, std::move(text), reply};
    if (!sink_(event)) {
        stopped_ = true;
        queue_.stop();
        budget_.wakeAll();
    }
    return !stopped_;
}

void Extraction::report(const EntryPlan& plan, MessageCode code, const std::string& text) {
    emit(UNPACKER_ACTION_MESSAGE, static_cast<int32_t>(code), 0, plan.displayName + ": " + text);
}

void Extraction::notice(const EntryPlan& plan, const std::string& text) {
    if (settings_.verbose) {
        report(plan, MessageCode::Notice, text);
    }
}

void Extraction::reportDecision(const EntryPlan& plan, Decision decision) {
    switch (decision) {
        case Decision::KeepExisting:
            report(plan, MessageCode::FileExists,
                   "Datei existiert und wurde behalten (Überschreiben ist aus)");
            break;
        case Decision::NotNewer:
            if (settings_.conflictWord) {
                report(plan, MessageCode::FileExists,
                       "Datei existiert und wurde behalten (nicht älter als der Eintrag)");
            } else {
                notice(plan, "Nicht neuer als die vorhandene Datei; übersprungen");
            }
            break;
        case Decision::NoFileToFreshen:
            notice(plan, "Keine vorhandene Datei zum Auffrischen; übersprungen");
            break;
        case Decision::FolderInTheWay:
            report(plan, MessageCode::WriteError, "Ein Ordner dieses Namens ist im Weg");
            break;
        default:
            break;
    }
}

// Looks at the entry's name once more and decides; under the ask policy the
// caller is asked now, on the calling thread, and its answer decides.
Decision Extraction::decideAtCommit(const EntryPlan& plan, int folder) {
    ExistingFile existing = TargetFolder::inspect(folder, plan.parts.back());
    Decision decision = decide(settings_, existing, plan.mtime);
    if (decision == Decision::Ask) {
        int64_t answer = static_cast<int64_t>(ConflictPolicy::Skip);
        emit(UNPACKER_ACTION_CONFLICT, 0, answer, plan.displayName, &answer);
        decision = decide(settings_, answeredPolicy(answer), existing, plan.mtime);
        if (decision == Decision::Ask) {
            decision = Decision::KeepExisting;  // "ask" is no answer
        }
    }
    return decision;
}

void Extraction::reportPlacement(const EntryPlan& plan, const Placement& placed) {
    if (!placed.renamedTo.empty()) {
        report(plan, MessageCode::Renamed,
               "Datei existiert; umbenannt in \"" + printable(placed.renamedTo) + "\"");
    }
    if (!placed.movedAsideTo.empty()) {
        report(plan, MessageCode::ExistingRenamed,
               "Vorhandene Datei umbenannt in \"" + printable(placed.movedAsideTo) + "\"");
    }
}

int32_t Extraction::run(bool& stopped) {
    uint64_t totalBytes = 0;
    for (const EntryPlan& plan : plans_) {
        if (plan.kind == EntryKind::File || plan.kind == EntryKind::Link) {
            totalBytes += plan.entry->uncompressedSize;
        }
    }
    emit(UNPACKER_ACTION_FILE_COUNT, 0, static_cast<int64_t>(plans_.size()), {});
    emit(UNPACKER_ACTION_BYTE_TOTAL, 0, static_cast<int64_t>(totalBytes), {});
    for (Event& note : archiveNotes_) {
        emit(note.action, note.code, note.amount, std::move(note.text));
    }
    startWorkers(totalBytes);
    int32_t good = 0;
    for (size_t task = 0; task < plans_.size() && !stopped_; ++task) {
        const EntryPlan& plan = plans_[task];
        emit(UNPACKER_ACTION_FILE_STARTED, 0, static_cast<int64_t>(plan.entry->uncompressedSize),
             plan.displayName);
        if (plan.nameChanged) {
            report(plan, MessageCode::NameChanged,
                   "Steuerzeichen im Namen wurden durch '_' ersetzt");
        }
        if (plan.waits) {
            report(plan, MessageCode::SamePath,
                   "Ein früherer Eintrag benutzt denselben Pfad (" +
                       plans_[plan.after].displayName +
                       "); die Einträge werden in Archivreihenfolge behandelt");
        }
        if (plan.kind == EntryKind::Refused) {
            report(plan, static_cast<MessageCode>(plan.refuseCode), plan.refuseText);
        }
        if (stopped_ || !waitForTask(task)) {
            break;
        }
        if (commit(task)) {
            ++good;
        }
        queue_.setCommitted(task + 1);
    }
    stopWorkers();
    removeLeftovers();
    if (readFailed_.load()) {
        emit(UNPACKER_ACTION_MESSAGE, static_cast<int32_t>(MessageCode::ArchiveUnreadable), 0,
             settings_.archiveName + ": " + readFailureText(source_));
        stopped = stopped_;
        return good;
    }
    if (!stopped_ && writing()) {
        for (const DeferredLink& link : links_) {
            if (commitLink(link.task, link.target)) {
                ++good;
            }
        }
        finishDirectories();
    }
    stopped = stopped_;
    return good;
}

// A job of a few small entries gets one worker: starting and ending a
// second thread would cost more than the decoding it could take over.
void Extraction::startWorkers(uint64_t totalBytes) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t count = std::min<size_t>({cores, kMaxWorkers, plans_.size()});
    if (plans_.size() <= kBatchLimit && totalBytes <= kSmallJobBytes) {
        count = std::min<size_t>(count, 1);
    }
    for (unsigned i = 0; i < count; ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

void Extraction::stopWorkers() {
    queue_.stop();
    budget_.wakeAll();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

// Waits for the worker's events of `task`, forwarding them as they come.
bool Extraction::waitForTask(size_t task) {
    for (;;) {
        if (!queue_.take(task, ready_)) {
            return false;  // stopped before any worker took the task
        }
        for (WorkerEvent& event : ready_) {
            if (event.type == WorkerEvent::Done) {
                // A finished entry's last byte count rides on its Done event.
                if (event.amount > 0) {
                    emit(UNPACKER_ACTION_BYTES_DONE, 0, event.amount, {});
                }
                return !stopped_;
            }
            forward(event);
        }
        if (stopped_) {
            return false;
        }
    }
}

void Extraction::forward(WorkerEvent& event) {
    if (event.type == WorkerEvent::Bytes) {
        emit(UNPACKER_ACTION_BYTES_DONE, 0, event.amount, {});
    } else {
        emit(UNPACKER_ACTION_MESSAGE, event.code, 0,
             plans_[event.task].displayName + ": " + event.text);
    }
}

bool Extraction::commit(size_t task) {
    const EntryPlan& plan = plans_[task];
    TaskResult& result = results_[task % kLookahead];
    bool ok = false;
    if (result.ok) {
        switch (plan.kind) {
            case EntryKind::File:
                ok = !writing() || commitFile(task, result);
                break;
            case EntryKind::Link:
                if (!linkTargetStaysInside(result.linkTarget, plan.parts.size() - 1)) {
                    report(plan, MessageCode::UnsafeLink,
                           "Link nicht angelegt: sein Ziel führt aus dem Zielordner hinaus (" +
                               printable(result.linkTarget) + ")");
                } else if (writing()) {
                    links_.push_back({task, result.linkTarget});
                } else {
                    ok = true;
                }
                break;
            case EntryKind::Directory:
                ok = !writing() || commitDirectory(plan);
                break;
            case EntryKind::Refused:
                break;
        }
    }
    discardOutputFile(result.folder ? result.folder->get() : -1, result.temporary);
    result = TaskResult{};
    return ok;
}

bool Extraction::commitFile(size_t task, TaskResult& result) {
    const EntryPlan& plan = plans_[task];
    const std::string& name = plan.parts.back();
    // Checked again: an earlier entry of the same name may have landed since.
    // Plain overwriting needs no look: a folder in the way fails the rename.
    int folder = result.folder->get();
    Decision decision = plainOverwrite() ? Decision::Replace : decideAtCommit(plan, folder);
    if (!decodesEntry(decision)) {
        reportDecision(plan, decision);
        return false;
    }
    if (!pendingOutputFile(result.temporary)) {
        report(plan, MessageCode::FileExists,
               "Die Datei wurde während des Entpackens geändert und behalten");
        return false;
    }
    // A name taken meanwhile is retried with the next number; the file stays
    // pending until it is in place, and commit() discards what is left.
    Placement placed = placeEntry(
        folder, name, decision,
        [&](const std::string& to, bool replace, bool& existed, std::string& error) {
            return commitOutputFile(folder, result.temporary, to, replace, existed, error);
        });
    if (!placed.ok) {
        if (placed.existed) {
            reportDecision(plan, Decision::KeepExisting);
        } else {
            report(plan, MessageCode::WriteError, placed.error);
        }
        return false;
    }
    reportPlacement(plan, placed);
    return true;
}

bool Extraction::commitDirectory(const EntryPlan& plan) {
    if (settings_.freshen) {
        return false;
    }
    std::string error;
    if (!folders_->open(plan.parts, plan.parts.size(), true, error)) {
        report(plan, MessageCode::WriteError, error);
        return false;
    }
    directories_.push_back(static_cast<size_t>(&plan - plans_.data()));
    return true;
}

bool Extraction::commitLink(size_t task, const std::string& target) {
    const EntryPlan& plan = plans_[task];
    std::string error;
    SharedFd folder = folders_->open(plan.parts, plan.parts.size() - 1, true, error);
    if (!folder) {
        report(plan, MessageCode::WriteError, error);
        return false;
    }
    const std::string& name = plan.parts.back();
    Decision decision = decideAtCommit(plan, folder->get());
    if (!decodesEntry(decision)) {
        reportDecision(plan, decision);
        return false;
    }
    Placement placed = placeEntry(
        folder->get(), name, decision,
        [&](const std::string& to, bool replace, bool& existed, std::string& error) {
            return TargetFolder::createLink(folder->get(), target, to, replace, existed, error);
        });
    if (!placed.ok) {
        if (placed.existed) {
            reportDecision(plan, Decision::KeepExisting);
        } else {
            report(plan, MessageCode::WriteError, placed.error);
        }
        return false;
    }
    const std::string& placedName = placed.renamedTo.empty() ? name : placed.renamedTo;
    struct timespec times[2] = {plan.mtime, plan.mtime};
    utimensat(folder->get(), placedName.c_str(), times, AT_SYMLINK_NOFOLLOW);
    reportPlacement(plan, placed);
    return true;
}

// Folder times and modes are set last, deepest first: writing into a folder
// changes its time, and a read-only mode would block the writing.
void Extraction::finishDirectories() {
    std::sort(directories_.begin(), directories_.end(),
              [&](size_t a, size_t b) { return plans_[a].parts.size() > plans_[b].parts.size(); });
    for (size_t task : directories_) {
        const EntryPlan& plan = plans_[task];
        std::string error;
        SharedFd folder = folders_->open(plan.parts, plan.parts.size(), false, error);
        if (!folder) {
            continue;
        }
        if (plan.unixMode && fchmod(folder->get(), plan.mode & ~umask_) != 0) {
            report(plan, MessageCode::AttributeNotSet,
                   systemError("Zugriffsrechte können nicht gesetzt werden", errno));
        }
        struct timespec times[2] = {plan.mtime, plan.mtime};
        futimens(folder->get(), times);
    }
}

// After a stop: decoded files that were never moved into place go away.
void Extraction::removeLeftovers() {
    for (TaskResult& result : results_) {
        discardOutputFile(result.folder ? result.folder->get() : -1, result.temporary);
        result = TaskResult{};
    }
}

// A batch grows only by small entries (and entries without data) while all
// their stored bytes fit the worker's input buffer.
bool Extraction::smallEntry(size_t task) const {
    const EntryPlan& plan = plans_[task];
    if (plan.kind != EntryKind::File && plan.kind != EntryKind::Link) {
        return true;
    }
    return plan.entry->compressedSize <= kSmallStored &&
           plan.entry->uncompressedSize <= kSmallOutput;
}

bool Extraction::joinsBatch(size_t first, size_t task) const {
    if (!smallEntry(first) || !smallEntry(task)) {
        return false;
    }
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    for (size_t i = first; i <= task; ++i) {
        const EntryPlan& plan = plans_[i];
        if (plan.kind == EntryKind::File || plan.kind == EntryKind::Link) {
            low = std::min(low, plan.entry->dataOffset);
            high = std::max(high, plan.entry->dataOffset + plan.entry->compressedSize);
        }
    }
    return low >= high || high - low <= kChunkSize;
}

// Reads the stored bytes of a batch of small entries with one call; each
// entry then decodes from memory. Without that (one entry, or a read that
// fails) every entry reads its own bytes, and a failure is reported there.
void Extraction::readBatch(size_t first, size_t end, Worker& worker) {
    worker.batchSize = 0;
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    size_t withData = 0;
    for (size_t task = first; task < end; ++task) {
        const EntryPlan& plan = plans_[task];
        if ((plan.kind == EntryKind::File || plan.kind == EntryKind::Link) &&
            plan.entry->compressedSize > 0) {
            low = std::min(low, plan.entry->dataOffset);
            high = std::max(high, plan.entry->dataOffset + plan.entry->compressedSize);
            ++withData;
        }
    }
    if (withData < 2 || high - low > worker.input.size() ||
        !source_.readAt(low, worker.input.data(), static_cast<size_t>(high - low))) {
        return;
    }
    worker.batchStart = low;
    worker.batchSize = static_cast<size_t>(high - low);
}

// The entry's stored bytes when its batch's read holds them, else null.
const uint8_t* batchBytesOf(const Worker& worker, const ZipEntry& entry) {
    if (worker.batchSize > 0 && entry.dataOffset >= worker.batchStart &&
        entry.dataOffset + entry.compressedSize <= worker.batchStart + worker.batchSize) {
        return worker.input.data() + (entry.dataOffset - worker.batchStart);
    }
    return nullptr;
}

void Extraction::workerLoop() {
    Worker worker;
    size_t first = 0;
    size_t end = 0;
    while (queue_.claim(first, end)) {
        readBatch(first, end, worker);
        for (size_t task = first; task < end; ++task) {
            // An entry that shares its path with an earlier one starts only
            // once that one is in place.
            const EntryPlan& plan = plans_[task];
            if (plan.waits) {
                queue_.publish(worker.outbox);
                queue_.waitCommitted(plan.after + 1);
            }
            if (queue_.stopped()) {
                WorkerEvent done;
                done.task = task;
                worker.outbox.push_back(std::move(done));
                continue;
            }
            process(task, worker);
        }
        worker.batchSize = 0;
        queue_.publish(worker.outbox);
    }
    queue_.publish(worker.outbox);
}

void Extraction::postMessage(Worker& worker, size_t task, MessageCode code,
                             const std::string& text) {
    WorkerEvent event;
    event.task = task;
    event.type = WorkerEvent::Message;
    event.code = static_cast<int32_t>(code);
    event.text = text;
    worker.outbox.push_back(std::move(event));
}

void Extraction::process(size_t task, Worker& worker) {
    TaskResult& result = results_[task % kLookahead];
    int64_t trailingBytes = 0;
    try {
        const EntryPlan& plan = plans_[task];
        if (plan.kind == EntryKind::File || plan.kind == EntryKind::Link) {
            trailingBytes = processData(task, worker, result);
        } else {
            result.ok = plan.kind == EntryKind::Directory;
        }
    } catch (const std::exception& e) {
        result.ok = false;
        postMessage(worker, task, MessageCode::InternalError,
                    std::string("Interner Fehler: ") + e.what());
    }
    WorkerEvent done;
    done.task = task;
    done.type = WorkerEvent::Done;
    done.amount = trailingBytes;
    worker.outbox.push_back(std::move(done));
}

// Opens the entry's folder and a file in it. False when there is nothing to
// write: the reason was reported, or is left for the commit.
bool Extraction::prepareFile(size_t task, Worker& worker, TaskResult& result, TemporaryFile& file) {
    const EntryPlan& plan = plans_[task];
    std::string error;
    bool missing = false;
    SharedFd folder =
        folders_->open(plan.parts, plan.parts.size() - 1, !settings_.freshen, error, &missing);
    if (!folder) {
        if (!(settings_.freshen && missing)) {
            postMessage(worker, task, MessageCode::WriteError, error);
        } else if (settings_.verbose) {
            postMessage(worker, task, MessageCode::Notice,
                        "Keine vorhandene Datei zum Auffrischen; übersprungen");
        }
        return false;
    }
    Decision decision =
        plainOverwrite()
            ? Decision::Replace
            : decide(settings_, TargetFolder::inspect(folder->get(), plan.parts.back()),
                     plan.mtime);
    if (!decodesEntry(decision)) {
        result.ok = true;  // the calling thread reports the skip when it commits
        result.folder = std::move(folder);
        return false;
    }
    mode_t mode = plan.unixMode ? plan.mode : 0666;
    if (!outputs_.create(folder->get(), mode, file, error)) {
        postMessage(worker, task, MessageCode::WriteError, error);
        return false;
    }
    result.folder = std::move(folder);
    return true;
}

// The archive cannot be read to the end: every worker stops, and the job
// ends with one message instead of a failure for each entry.
void Extraction::noteReadFailure() {
    readFailed_.store(true);
    queue_.stop();
    budget_.wakeAll();
}

int64_t Extraction::processData(size_t task, Worker& worker, TaskResult& result) {
    const EntryPlan& plan = plans_[task];
    bool isLink = plan.kind == EntryKind::Link;
    // Kept in the result from the start: whatever ends this entry, the
    // commit or the clean-up after a stop finds the file there.
    TemporaryFile& file = result.temporary;
    if (writing() && !isLink && !prepareFile(task, worker, result, file)) {
        return 0;
    }
    uint64_t unreported = 0;
    auto flushProgress = [&](bool force) {
        if (unreported > 0 && (force || unreported >= kProgressStep)) {
            WorkerEvent event;
            event.task = task;
            event.type = WorkerEvent::Bytes;
            event.amount = static_cast<int64_t>(unreported);
            worker.outbox.push_back(std::move(event));
            queue_.publish(worker.outbox);  // progress of a large entry goes out at once
            unreported = 0;
        }
    };
    const ZipEntry& entry = *plan.entry;
    bool behind = file.fd.valid() && entry.uncompressedSize >= kWriteBehindSize;
    if (behind && worker.spare.empty()) {
        worker.spare.resize(kChunkSize);
    }
    PendingWrites pending(behind ? &worker.writer : nullptr);
    ChunkSink sink = [&](const uint8_t* data, size_t size, std::string& error) {
        if (isLink) {
            if (result.linkTarget.size() + size > kLinkTargetLimit) {
                error = "Das Linkziel ist zu lang";
                return false;
            }
            result.linkTarget.append(reinterpret_cast<const char*>(data), size);
        } else if (behind) {
            if (!worker.writer.submit(file.fd.get(), data, size, error)) {
                return false;
            }
        } else if (file.fd.valid() && !TargetFolder::writeAll(file.fd.get(), data, size, error)) {
            return false;
        }
        unreported += size;
        flushProgress(false);
        return true;
    };
    DecodeInput input{&source_,
                      &settings_.password,
                      &queue_.stopFlag(),
                      worker.output.data(),
                      worker.output.size(),
                      worker.input.data(),
                      worker.input.size(),
                      &budget_,
                      batchBytesOf(worker, entry),
                      &worker.states,
                      behind ? worker.spare.data() : nullptr};
    DecodeResult decoded = decodeEntry(entry, input, sink);
    // Whatever the outcome, the last piece is written before the file or
    // the buffers are touched again.
    std::string writeError;
    if (behind && !worker.writer.finish(writeError) && decoded.ok) {
        decoded.ok = false;
        decoded.code = static_cast<int32_t>(MessageCode::WriteError);
        decoded.text = writeError;
    }
    // Damage may be the file changing under the engine (another file copied
    // over it): then it is a read fault of the archive, not of the entry.
    if (!decoded.ok && !decoded.cancelled && (decoded.readFailed || source_.changed())) {
        decoded.readFailed = true;
        noteReadFailure();
    }
    if (decoded.ok && file.fd.valid() && !finishOutputFile(file, plan.mtime, decoded.text)) {
        decoded.ok = false;
        decoded.code = static_cast<int32_t>(MessageCode::WriteError);
    }
    if (!decoded.ok) {
        flushProgress(true);  // before the message, so the counts read in order
        discardOutputFile(result.folder ? result.folder->get() : -1, file);
        if (!decoded.cancelled && !decoded.readFailed) {
            postMessage(worker, task, static_cast<MessageCode>(decoded.code), decoded.text);
        }
        return 0;
    }
    result.ok = true;
    return static_cast<int64_t>(unreported);
}

}  // namespace

int32_t runExtraction(ArchiveSource& source, const JobSettings& settings,
                      const TargetFolder* target, const EventSink& sink, bool& stopped) {
    stopped = false;
    DirectoryResult read = readZipDirectory(source);
    if (read.errorCode != 0) {
        Event event{UNPACKER_ACTION_MESSAGE, read.errorCode, 0,
                    settings.archiveName + ": " + read.error};
        stopped = !sink(event);
        return 0;
    }
    read.directory.nameChoice = chooseNameEncoding(read.directory, settings.nameEncoding);
    std::vector<Event> notes;
    for (const std::string& warning : read.directory.warnings) {
        notes.push_back({UNPACKER_ACTION_MESSAGE,
                         static_cast<int32_t>(MessageCode::DirectoryDisagreement), 0,
                         settings.archiveName + ": " + warning});
    }
    if (!read.directory.comment.empty()) {
        nameenc::NameDecoder decoder(read.directory.nameChoice);
        notes.push_back({UNPACKER_ACTION_MESSAGE, 0, 0,
                         printable(decoder.decodeComment(read.directory.comment, false), true)});
    }
    if (settings.verbose && read.directory.nameChoice.confidence != nameenc::Confidence::None) {
        notes.push_back(
            {UNPACKER_ACTION_MESSAGE, 0, 0, nameEncodingNote(read.directory.nameChoice)});
    }
    if (read.directory.prefixBytes > 0 && settings.verbose) {
        notes.push_back({UNPACKER_ACTION_MESSAGE, 0, 0,
                         settings.archiveName + ": " + std::to_string(read.directory.prefixBytes) +
                             " Bytes fremder Daten stehen vor dem Archiv"});
    }
    std::vector<EntryPlan> plans = planEntries(read.directory, settings, decryptionAvailable());
    Extraction extraction(source, settings, target, sink, std::move(plans), std::move(notes));
    return extraction.run(stopped);
}

int32_t runExtraction(const uint8_t* data, size_t size, const JobSettings& settings,
                      const TargetFolder* target, const EventSink& sink, bool& stopped) {
    MemorySource source(data, size);
    return runExtraction(source, settings, target, sink, stopped);
}

}  // namespace unpacker
