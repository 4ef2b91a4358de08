// The job runner: planning, worker threads, ordered reporting and commits.
#include "engine/extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/conflict_policy.h"
#include "engine/entry_decoder.h"
#include "engine/entry_plan.h"
#include "engine/messages.h"
#include "engine/unpacker.h"

namespace unpacker {
namespace {

// Entries decoded ahead of the one being reported; bounds open temporary
// files and buffered events.
constexpr size_t kLookahead = 32;
constexpr size_t kChunkSize = size_t{1} << 20;
constexpr uint64_t kProgressStep = uint64_t{1} << 20;
constexpr size_t kLinkTargetLimit = 4096;
constexpr unsigned kMaxWorkers = 8;

struct WorkerEvent {
    enum Type { Bytes, Message, Done };
    size_t task = 0;
    Type type = Done;
    int64_t amount = 0;
    int32_t code = 0;
    std::string text;
};

// A folder descriptor shared by a worker's cache and the entries it holds.
using SharedFd = std::shared_ptr<const UniqueFd>;

struct TaskResult {
    bool ok = false;
    SharedFd folder;
    std::string temporary;
    std::string linkTarget;
};

// A worker's last opened folder: consecutive entries usually share one.
struct FolderCache {
    std::vector<std::string> parts;
    SharedFd fd;
};

// A worker's scratch space: decoded output and stored bytes read from the archive.
struct WorkerBuffers {
    std::vector<uint8_t> output = std::vector<uint8_t>(kChunkSize);
    std::vector<uint8_t> input = std::vector<uint8_t>(kChunkSize);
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
          pending_(kLookahead),
          results_(kLookahead),
          umask_(currentUmask()) {}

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
    void startWorkers();
    void stopWorkers();

    // Worker threads.
    void workerLoop(unsigned worker);
    void process(size_t task, WorkerBuffers& buffers, FolderCache& folders);
    // Returns the bytes written since the last progress event.
    int64_t processData(size_t task, WorkerBuffers& buffers, FolderCache& folders,
                        TaskResult& result);
    void noteReadFailure();
    bool prepareFile(size_t task, FolderCache& folders, TaskResult& result, TemporaryFile& file);
    static void closeFile(const EntryPlan& plan, TemporaryFile& file, DecodeResult& decoded);
    SharedFd openEntryFolder(const EntryPlan& plan, FolderCache& folders, std::string& error,
                             bool& missing) const;
    // Overwriting without time rules: no need to look at the file first.
    bool plainOverwrite() const {
        return settings_.overwrite && !settings_.update && !settings_.freshen;
    }
    void push(WorkerEvent event);
    void pushMessage(size_t task, MessageCode code, const std::string& text);

    ArchiveSource& source_;
    const JobSettings& settings_;
    const TargetFolder* target_;
    const EventSink& sink_;
    std::vector<EntryPlan> plans_;
    std::vector<Event> archiveNotes_;  // comment and notices, sent after the totals

    MemoryBudget budget_;
    std::mutex mutex_;
    std::condition_variable eventsReady_;
    std::condition_variable roomReady_;
    std::deque<WorkerEvent> queue_;
    std::vector<std::vector<WorkerEvent>> pending_;  // by task % kLookahead
    std::vector<TaskResult> results_;                // by task % kLookahead
    size_t committed_ = 0;
    size_t nextTask_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readFailed_{false};  // the archive could not be read to the end
    std::vector<std::thread> workers_;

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
        stop_.store(true);
        roomReady_.notify_all();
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
    startWorkers();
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
        {
            std::lock_guard lock(mutex_);
            committed_ = task + 1;
        }
        roomReady_.notify_all();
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

void Extraction::startWorkers() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t count = std::min<size_t>({cores, kMaxWorkers, plans_.size()});
    for (unsigned i = 0; i < count; ++i) {
        workers_.emplace_back([this, i] { workerLoop(i); });
    }
}

void Extraction::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    roomReady_.notify_all();
    eventsReady_.notify_all();
    budget_.wakeAll();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

// Waits for the worker's events of `task`, forwarding them as they come.
bool Extraction::waitForTask(size_t task) {
    size_t slot = task % kLookahead;
    for (;;) {
        std::vector<WorkerEvent> ready;
        {
            std::unique_lock lock(mutex_);
            eventsReady_.wait(lock, [&] {
                return !queue_.empty() || !pending_[slot].empty() ||
                       (stop_.load() && task >= nextTask_);
            });
            if (queue_.empty() && pending_[slot].empty()) {
                return false;  // stopped before any worker took the task
            }
            while (!queue_.empty()) {
                WorkerEvent event = std::move(queue_.front());
                queue_.pop_front();
                pending_[event.task % kLookahead].push_back(std::move(event));
            }
            ready.swap(pending_[slot]);
        }
        for (WorkerEvent& event : ready) {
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
    if (!result.temporary.empty() && result.folder) {
        TargetFolder::removeName(result.folder->get(), result.temporary);
    }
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
    if (result.temporary.empty()) {
        report(plan, MessageCode::FileExists,
               "Die Datei wurde während des Entpackens geändert und behalten");
        return false;
    }
    // The temporary file stays until it is in place: a name taken meanwhile
    // is retried with the next number; commit() removes what is left.
    Placement placed =
        placeEntry(folder, name, decision,
                   [&](const std::string& to, bool replace, bool& existed, std::string& error) {
                       return renameInto(folder, result.temporary, to, replace, existed, error);
                   });
    if (!placed.ok) {
        if (placed.existed) {
            reportDecision(plan, Decision::KeepExisting);
        } else {
            report(plan, MessageCode::WriteError, placed.error);
        }
        return false;
    }
    result.temporary.clear();
    reportPlacement(plan, placed);
    return true;
}

bool Extraction::commitDirectory(const EntryPlan& plan) {
    if (settings_.freshen) {
        return false;
    }
    std::string error;
    UniqueFd folder = target_->openFolder(plan.parts, plan.parts.size(), true, error);
    if (!folder.valid()) {
        report(plan, MessageCode::WriteError, error);
        return false;
    }
    directories_.push_back(static_cast<size_t>(&plan - plans_.data()));
    return true;
}

bool Extraction::commitLink(size_t task, const std::string& target) {
    const EntryPlan& plan = plans_[task];
    std::string error;
    UniqueFd folder = target_->openFolder(plan.parts, plan.parts.size() - 1, true, error);
    if (!folder.valid()) {
        report(plan, MessageCode::WriteError, error);
        return false;
    }
    const std::string& name = plan.parts.back();
    Decision decision = decideAtCommit(plan, folder.get());
    if (!decodesEntry(decision)) {
        reportDecision(plan, decision);
        return false;
    }
    Placement placed = placeEntry(
        folder.get(), name, decision,
        [&](const std::string& to, bool replace, bool& existed, std::string& error) {
            return TargetFolder::createLink(folder.get(), target, to, replace, existed, error);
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
    utimensat(folder.get(), placedName.c_str(), times, AT_SYMLINK_NOFOLLOW);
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
        UniqueFd folder = target_->openFolder(plan.parts, plan.parts.size(), false, error);
        if (!folder.valid()) {
            continue;
        }
        if (plan.unixMode && fchmod(folder.get(), plan.mode & ~umask_) != 0) {
            report(plan, MessageCode::AttributeNotSet,
                   systemError("Zugriffsrechte können nicht gesetzt werden", errno));
        }
        struct timespec times[2] = {plan.mtime, plan.mtime};
        futimens(folder.get(), times);
    }
}

// After a stop: decoded files that were never moved into place go away.
void Extraction::removeLeftovers() {
    for (TaskResult& result : results_) {
        if (!result.temporary.empty() && result.folder) {
            TargetFolder::removeName(result.folder->get(), result.temporary);
        }
        result = TaskResult{};
    }
}

void Extraction::workerLoop(unsigned) {
    WorkerBuffers buffers;
    FolderCache folders;
    for (;;) {
        size_t task;
        {
            std::unique_lock lock(mutex_);
            roomReady_.wait(lock, [&] {
                return stop_.load() || nextTask_ >= plans_.size() ||
                       nextTask_ < committed_ + kLookahead;
            });
            if (stop_.load() || nextTask_ >= plans_.size()) {
                return;
            }
            task = nextTask_++;
            // An entry that shares its path with an earlier one starts only
            // once that one is in place.
            const EntryPlan& plan = plans_[task];
            roomReady_.wait(lock,
                            [&] { return stop_.load() || !plan.waits || committed_ > plan.after; });
        }
        process(task, buffers, folders);
    }
}

void Extraction::push(WorkerEvent event) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
    }
    eventsReady_.notify_one();
}

void Extraction::pushMessage(size_t task, MessageCode code, const std::string& text) {
    WorkerEvent event;
    event.task = task;
    event.type = WorkerEvent::Message;
    event.code = static_cast<int32_t>(code);
    event.text = text;
    push(std::move(event));
}

void Extraction::process(size_t task, WorkerBuffers& buffers, FolderCache& folders) {
    TaskResult& result = results_[task % kLookahead];
    int64_t trailingBytes = 0;
    try {
        const EntryPlan& plan = plans_[task];
        if (plan.kind == EntryKind::File || plan.kind == EntryKind::Link) {
            trailingBytes = processData(task, buffers, folders, result);
        } else {
            result.ok = plan.kind == EntryKind::Directory;
        }
    } catch (const std::exception& e) {
        result.ok = false;
        pushMessage(task, MessageCode::InternalError, std::string("Interner Fehler: ") + e.what());
    }
    WorkerEvent done;
    done.task = task;
    done.type = WorkerEvent::Done;
    done.amount = trailingBytes;
    push(std::move(done));
}

SharedFd Extraction::openEntryFolder(const EntryPlan& plan, FolderCache& folders,
                                     std::string& error, bool& missing) const {
    size_t depth = plan.parts.size() - 1;
    bool same = folders.fd && folders.parts.size() == depth &&
                std::equal(folders.parts.begin(), folders.parts.end(), plan.parts.begin());
    if (same) {
        return folders.fd;
    }
    UniqueFd folder = target_->openFolder(plan.parts, depth, !settings_.freshen, error, &missing);
    if (!folder.valid()) {
        return nullptr;
    }
    folders.parts.assign(plan.parts.begin(), plan.parts.begin() + depth);
    folders.fd = std::make_shared<const UniqueFd>(std::move(folder));
    return folders.fd;
}

// Opens the entry's folder and a temporary file in it. False when there is
// nothing to write: the reason was reported, or is left for the commit.
bool Extraction::prepareFile(size_t task, FolderCache& folders, TaskResult& result,
                             TemporaryFile& file) {
    const EntryPlan& plan = plans_[task];
    std::string error;
    bool missing = false;
    SharedFd folder = openEntryFolder(plan, folders, error, missing);
    if (!folder) {
        if (!(settings_.freshen && missing)) {
            pushMessage(task, MessageCode::WriteError, error);
        } else if (settings_.verbose) {
            pushMessage(task, MessageCode::Notice,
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
    if (!TargetFolder::createTemporary(folder->get(), mode, file, error)) {
        pushMessage(task, MessageCode::WriteError, error);
        return false;
    }
    result.folder = std::move(folder);
    result.temporary = file.name;
    return true;
}

// Gives the written file its time and closes it; a failing close is a write error.
void Extraction::closeFile(const EntryPlan& plan, TemporaryFile& file, DecodeResult& decoded) {
    struct timespec times[2] = {plan.mtime, plan.mtime};
    futimens(file.fd.get(), times);
    if (close(file.fd.release()) != 0) {
        decoded.ok = false;
        decoded.code = static_cast<int32_t>(MessageCode::WriteError);
        decoded.text = systemError("Schreibfehler", errno);
    }
}

// The archive cannot be read to the end: every worker stops, and the job
// ends with one message instead of a failure for each entry.
void Extraction::noteReadFailure() {
    {
        std::lock_guard lock(mutex_);
        readFailed_.store(true);
        stop_.store(true);
    }
    roomReady_.notify_all();
    eventsReady_.notify_all();
    budget_.wakeAll();
}

int64_t Extraction::processData(size_t task, WorkerBuffers& buffers, FolderCache& folders,
                                TaskResult& result) {
    const EntryPlan& plan = plans_[task];
    bool isLink = plan.kind == EntryKind::Link;
    TemporaryFile file;
    if (writing() && !isLink && !prepareFile(task, folders, result, file)) {
        return 0;
    }
    uint64_t unreported = 0;
    auto flushProgress = [&](bool force) {
        if (unreported > 0 && (force || unreported >= kProgressStep)) {
            WorkerEvent event;
            event.task = task;
            event.type = WorkerEvent::Bytes;
            event.amount = static_cast<int64_t>(unreported);
            push(std::move(event));
            unreported = 0;
        }
    };
    ChunkSink sink = [&](const uint8_t* data, size_t size, std::string& error) {
        if (isLink) {
            if (result.linkTarget.size() + size > kLinkTargetLimit) {
                error = "Das Linkziel ist zu lang";
                return false;
            }
            result.linkTarget.append(reinterpret_cast<const char*>(data), size);
        } else if (file.fd.valid() && !TargetFolder::writeAll(file.fd.get(), data, size, error)) {
            return false;
        }
        unreported += size;
        flushProgress(false);
        return true;
    };
    DecodeInput input{&source_,
                      &settings_.password,
                      &stop_,
                      buffers.output.data(),
                      buffers.output.size(),
                      buffers.input.data(),
                      buffers.input.size(),
                      &budget_};
    DecodeResult decoded = decodeEntry(*plan.entry, input, sink);
    // Damage may be the file changing under the engine (another file copied
    // over it): then it is a read fault of the archive, not of the entry.
    if (!decoded.ok && !decoded.cancelled && (decoded.readFailed || source_.changed())) {
        decoded.readFailed = true;
        noteReadFailure();
    }
    if (decoded.ok && file.fd.valid()) {
        closeFile(plan, file, decoded);
    }
    if (!decoded.ok) {
        flushProgress(true);  // before the message, so the counts read in order
        file.fd.reset();
        if (!result.temporary.empty()) {
            TargetFolder::removeName(result.folder->get(), result.temporary);
            result.temporary.clear();
        }
        if (!decoded.cancelled && !decoded.readFailed) {
            pushMessage(task, static_cast<MessageCode>(decoded.code), decoded.text);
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
