// The batch core's unpacking ahead: while the observer follows one archive,
// the next ones are unpacked on threads of their own (archive_ahead.h), so
// the cores do not idle where one archive ends and the next begins. The
// observer still hears of each archive in order, with the very events of an
// archive unpacked in its turn.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "batch/batch_run.h"
#include "batch/password_finder.h"
#include "support/cfile.h"

namespace {

// Archives being unpacked at once: the one the observer follows and two
// more. Each runs the engine's workers of its own; a third keeps both
// cores busy across archives of one large entry each.
constexpr int kArchivesRunning = 3;
// How far ahead of the one the observer follows an archive may be begun:
// while one large entry keeps the shown archive going, small archives
// after it are unpacked, and wait with their records until their turn.
constexpr int kArchivesAhead = 8;

// The path with links resolved, ending in "/"; empty when it cannot be
// resolved.
std::string resolvedFolder(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string folder = trailingbackslash(resolved, true);
    std::free(resolved);
    return folder;
}

// Decoders whose memory is small and fixed: stored, Shrink, Reduce,
// Implode, Deflate, Deflate64 and bzip2. LZMA, XZ, Zstandard and PPMd
// take what the archive asks for (up to the engine's memory budget, which
// holds per job), and method 99 hides the real method behind AES: such
// archives wait for their turn, so the budget still bounds the process.
bool hasSmallDecoders(const std::vector<ZipDirEntry>& entries) {
    return std::all_of(entries.begin(), entries.end(), [](const ZipDirEntry& entry) {
        return entry.Method <= 9 || entry.Method == 12;
    });
}

}  // namespace

// Archives are unpacked ahead only where nothing of one can touch another
// or needs the user: each into a folder of its own, no question on the
// way (asked conflicts, passwords to ask or search, disks), no step after
// the unpacking (options), and an engine that writes into a folder it is
// given rather than into the process's current folder.
bool BatchExtractor::canRunAhead(const BatchSettings& settings) {
    if (settings.layout != TargetLayout::PerArchive || asksForOptions(settings) ||
        settings.conflict == ConflictPolicy::Ask || engineMissing_ ||
        !archiver_.TakesTargetFolder())
        return false;
    // Where the archives lie and where they go, links resolved, for
    // overlapsEarlier(); the base folder exists by now.
    resolvedBase_ = resolvedFolder(settings.baseFolder);
    resolvedSource_ = resolvedFolder(settings.sourceFolder);
    return true;
}

// Starts the items after those begun, in order, while fewer than
// kArchivesRunning are being unpacked and the next is at most
// kArchivesAhead after `from`, the one the observer follows; an item that
// cannot go ahead stops the launching until its turn.
void BatchExtractor::launchAhead(const BatchSettings& settings, const std::vector<BatchItem>& items,
                                 int from) {
    const int count = static_cast<int>(items.size());
    nextAhead_ = std::max(nextAhead_, from);
    if (cancelled_ || observer_.stopRequested())
        return;  // nothing new is begun once the run is to end
    auto running = [&] {
        int busy = live_ != nullptr && live_->running() ? 1 : 0;
        for (const std::unique_ptr<ArchiveAhead>& ahead : ahead_)
            busy += ahead->running() ? 1 : 0;
        return busy;
    };
    while (nextAhead_ < count && nextAhead_ - from < kArchivesAhead && nextAhead_ != notAhead_ &&
           running() < kArchivesRunning) {
        const auto index = static_cast<std::size_t>(nextAhead_);
        std::unique_ptr<ArchiveAhead> ahead;
        if (!overlapsEarlier(settings, items, nextAhead_, from))
            ahead = startAhead(settings, items[index], result_.archives[index]);
        if (!ahead) {
            notAhead_ = nextAhead_;
            return;
        }
        ahead_.push_back(std::move(ahead));
        ++nextAhead_;
    }
}

// Where the source folder lies below the base folder (or the other way
// round), an archive of the run may sit in the folder another one is
// unpacked into, and be written over by it. Such an archive (one in the
// folder of an earlier archive not yet done, or one whose folder would hold
// such an earlier archive) waits for its turn, when the earlier ones are done.
bool BatchExtractor::overlapsEarlier(const BatchSettings& settings,
                                     const std::vector<BatchItem>& items, int index,
                                     int from) const {
    const std::string source = trailingbackslash(settings.sourceFolder, true);
    auto folderOf = [&](const BatchItem& item) {
        return resolvedFolder(source + item.name.substr(0, item.name.find_last_of('/') + 1));
    };
    auto below = [](const std::string& path, const std::string& folder) {
        return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
    };
    const std::string& base = resolvedBase_;
    if (base.empty() || resolvedSource_.empty())
        return true;  // cannot tell: it waits
    if (!below(resolvedSource_, base) && !below(base, resolvedSource_))
        return false;  // the archives lie apart from every target
    const BatchItem& item = items[static_cast<std::size_t>(index)];
    const std::string folder = folderOf(item);
    if (folder.empty())
        return true;
    const std::string mine = base + folderNames_.peek(safeFolderName(item.folderStem).name) + "/";
    for (int earlier = from; earlier < index; ++earlier) {
        const auto at = static_cast<std::size_t>(earlier);
        if (below(folder, resolvedFolder(result_.archives[at].target)) ||
            below(folderOf(items[at]), mine))
            return true;
    }
    return false;
}

// Reads the item's directory with an archiver of its own, takes its folder
// and starts the extraction; null when the item has to wait for its turn
// (a set of parts, a disk of a multi-disk set, a password to find, not a
// plain file, a decoder of large memory: the run's own path handles and
// reports those).
std::unique_ptr<ArchiveAhead> BatchExtractor::startAhead(const BatchSettings& settings,
                                                         const BatchItem& item,
                                                         ArchiveResult& archive) {
    if (engineMissing_ || !item.missingPart.empty() || item.parts.size() > 1)
        return nullptr;
    const std::string path = trailingbackslash(settings.sourceFolder, true) + item.name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::unique_ptr<BatchArchiver> sibling = archiver_.MakeSibling();
    if (!sibling)
        return nullptr;
    configure(*sibling, settings);
    auto ahead = std::make_unique<ArchiveAhead>(std::move(sibling));
    ahead->archiver().SetZipFilename(path);
    const bool passwordSearch = !settings.passwords.empty() || settings.askPassword;
    const std::vector<ZipDirEntry>& entries = ahead->archiver().Entries();
    if (ahead->archiver().SpansDisks() || !hasSmallDecoders(entries) ||
        (passwordSearch && hasEncryptedEntry(entries)))
        return nullptr;
    if (ahead->hasError())
        return ahead;  // shown with its reports, not unpacked
    PreparedTarget prepared = chooseTarget(settings, item);
    archive.target = trailingbackslash(prepared.folder.path(), true);
    for (const ArchiveReport& report : prepared.reports)
        ahead->note(report);
    if (prepared.folder.ok())
        ahead->start(std::move(prepared.folder), includePatterns_);
    return ahead;
}

// Passes the archive's recorded events to the observer as they come, as if
// it were unpacked now, and lets the front-end handle its own events after
// each, as the component does; a cancel the observer asks for reaches the
// archive's thread. With `launching`, archives after it are begun as
// others end.
void BatchExtractor::showAhead(ArchiveAhead& ahead, int number, int count, bool launching) {
    cancelled_ = false;
    live_ = &ahead;
    bool started = false;
    std::vector<AheadEvent> events;
    while (ahead.take(events)) {
        for (AheadEvent& event : events) {
            switch (event.kind) {
                case AheadEvent::Kind::Report:
                    if (event.fromComponent)
                        countReport(event.report);
                    addReport(event.report);
                    cancelWhenAsked();
                    break;
                case AheadEvent::Kind::Progress:
                    onProgress(event.progress, event.name, event.amount);
                    break;
                case AheadEvent::Kind::Starting:
                    observer_.archiveStarting(number, count, *current_);
                    started = true;
                    extracting_ = true;
                    break;
                case AheadEvent::Kind::Finished:
                    extracting_ = false;
                    current_->written = static_cast<std::int32_t>(event.amount);
                    break;
            }
            archiver_.PumpEvents();
        }
        if (events.empty())
            archiver_.PumpEvents();  // nothing came: the front-end stays awake
        events.clear();
        if (launching)
            launchAhead(*settings_, *items_, number - 1);
    }
    if (!started)  // not unpacked: the observer hears of it after its reports
        observer_.archiveStarting(number, count, *current_);
    extracting_ = false;
    live_ = nullptr;
    settleState();
}

// The run stops between archives: the archives already on their way are
// unpacked to their end and shown, so a stop leaves no archive half done;
// a cancel the observer asks for meanwhile stops each of them as it would
// stop the archive shown.
void BatchExtractor::showAheadAfterStop(int from, int count) {
    int number = from;
    while (!ahead_.empty()) {
        std::unique_ptr<ArchiveAhead> ahead = std::move(ahead_.front());
        ahead_.pop_front();
        current_ = &result_.archives[static_cast<std::size_t>(number)];
        showAhead(*ahead, number + 1, count, false);
        observer_.archiveFinished(*current_);
        ++number;
    }
    current_ = nullptr;
}
