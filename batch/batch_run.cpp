// The batch core: see batch_run.h.
#include "batch/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "batch/batch_texts.h"
#include "support/cfile.h"

namespace {

// Engine codes (low byte) of entries that were not unpacked, and of files
// kept because they existed and overwrite is off.
constexpr int kFirstEntryFault = 20;
constexpr int kLastEntryFault = 39;
constexpr int kFileExists = 40;

ReportSource sourceOf(ReportOrigin origin) {
    return origin == ReportOrigin::Engine ? ReportSource::Engine : ReportSource::Component;
}

bool hasSeverity(const ArchiveResult& archive, ReportSeverity severity) {
    return std::any_of(archive.reports.begin(), archive.reports.end(),
                       [&](const ArchiveReport& r) { return r.severity == severity; });
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

BatchExtractor::BatchExtractor(BatchArchiver& archiver, BatchObserver& observer)
    : archiver_(archiver), observer_(observer) {}

BatchResult BatchExtractor::run(const BatchSettings& settings,
                                const std::vector<BatchItem>& items) {
    result_ = BatchResult{};
    result_.sourceFolder = trailingbackslash(settings.sourceFolder, true);
    result_.baseFolder = trailingbackslash(settings.baseFolder, true);
    result_.testOnly = settings.testOnly;
    folderNames_ = FolderNames{};
    current_ = nullptr;
    engineMissing_ = false;
    for (const BatchItem& item : items) {
        ArchiveResult archive;
        archive.name = item.name;
        archive.parts = item.parts;
        result_.archives.push_back(std::move(archive));
    }
    attachHandlers();

    struct Detach {
        BatchArchiver& archiver;
        std::unique_ptr<PasswordFinder>& passwords;
        std::deque<std::unique_ptr<ArchiveAhead>>& ahead;
        ~Detach() {
            ahead.clear();      // their threads end before the engine is released
            passwords.reset();  // wipes the passwords it holds
            archiver.UnloadEngine();
            archiver.SetOnReport(nullptr);
            archiver.SetOnProgress(nullptr);
            archiver.SetOnConflict(nullptr);
        }
    } detach{archiver_, passwords_, ahead_};

    archiver_.LoadEngine();
    options_ = ExtrOpts{};
    if (settings.folderNames)
        options_.Include(ExtrOptsEnum::ExtrDirNames);
    if (settings.conflict == ConflictPolicy::Overwrite)
        options_.Include(ExtrOptsEnum::ExtrOverWrite);
    if (settings.testOnly)
        options_.Include(ExtrOptsEnum::ExtrTest);
    configure(archiver_, settings);
    includePatterns_ = settings.includePatterns;
    conflictAnswers_.reset();
    archiver_.SetOnConflict([this](const std::string& path) {
        return conflictAnswers_.answer(observer_, *current_, path);
    });
    passwords_ = std::make_unique<PasswordFinder>(archiver_, observer_, settings, options_);
    if (!settings.testOnly)  // a test writes nothing, not even the base folder
        base_ = TargetFolder::openBase(settings.baseFolder);
    runsAhead_ = canRunAhead(settings);
    settings_ = &settings;
    items_ = &items;
    ahead_.clear();
    nextAhead_ = 0;
    notAhead_ = -1;

    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        if (observer_.stopRequested()) {
            result_.stopped = true;
            showAheadAfterStop(i, count);
            break;  // the rest stay Skipped
        }
        current_ = &result_.archives[static_cast<std::size_t>(i)];
        if (runsAhead_)
            launchAhead(settings, items, i);
        if (!ahead_.empty()) {  // this item's, launched earlier or just now
            std::unique_ptr<ArchiveAhead> ahead = std::move(ahead_.front());
            ahead_.pop_front();
            showAhead(*ahead, i + 1, count, true);
        } else {
            unpackItem(settings, items[static_cast<std::size_t>(i)], i + 1, count);
            nextAhead_ = i + 1;
        }
        observer_.archiveFinished(*current_);
        current_ = nullptr;
    }
    settings_ = nullptr;
    items_ = nullptr;
    base_ = TargetFolder{};
    return std::move(result_);
}

// The settings every archiver of the run is given, the run's own and the
// siblings that unpack ahead.
void BatchExtractor::configure(BatchArchiver& archiver, const BatchSettings& settings) const {
    archiver.SetExtrOptions(options_);
    archiver.SetNameEncoding(settings.nameEncoding);
    archiver.SetConflictPolicy(settings.conflict);
    archiver.SetEntryFilter(settings.skipJunk, settings.excludePatterns);
    archiver.SetPassword(settings.passwords.empty() ? std::string() : settings.passwords.front());
}

void BatchExtractor::unpackItem(const BatchSettings& settings, const BatchItem& item, int number,
                                int count) {
    cancelled_ = false;
    bool ready = checkItem(settings, item);
    // An archive unpacked already is skipped before its password is looked
    // for: resuming a run must not ask for passwords of the finished ones.
    if (ready && settings.skipDone && !settings.testOnly &&
        skipWhenDone(settings, item, archiver_.Entries(), number, count))
        return;
    ready = ready && choosePassword();
    if (ready && asksForOptions(settings)) {
        unpackWithOptions(settings, item, number, count);
        return;
    }
    TargetFolder folder;
    if (ready) {
        folder = prepareTarget(settings, item);
        ready = folder.ok();
    }
    observer_.archiveStarting(number, count, *current_);
    if (ready)
        extractInto(folder);
    settleState();
}

// An item is unpacked only when it is all there, is a plain file, the engine
// could be loaded and its directory could be read.
bool BatchExtractor::checkItem(const BatchSettings& settings, const BatchItem& item) {
    if (engineMissing_) {
        for (const ArchiveReport& report : result_.runReports)
            if (report.severity == ReportSeverity::Error)
                current_->reports.push_back(report);
        return false;
    }
    if (!item.missingPart.empty()) {
        addReport(ReportSeverity::Error,
                  translation::fill(batchtext::kPartMissing, {item.missingPart}));
        return false;
    }
    const std::string path = trailingbackslash(settings.sourceFolder, true) + item.name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        addReport(ReportSeverity::Error, batchtext::kNotRegularFile);
        return false;
    }
    archiver_.SetZipFilename(path);
    return !hasSeverity(*current_, ReportSeverity::Error);
}

// An encrypted archive is unpacked only with a password that opened one of
// its entries in a test decode.
bool BatchExtractor::choosePassword() {
    const PasswordSearch search = passwords_->find(*current_);
    attachHandlers();  // the search had the component's events to itself
    switch (search) {
        case PasswordSearch::NoneFits:
            addReport(ReportSeverity::Error, batchtext::kNoPasswordFits);
            return false;
        case PasswordSearch::Cancelled:
            cancelled_ = true;
            return false;
        case PasswordSearch::Unchecked:
            addReport(ReportSeverity::Warning, batchtext::kPasswordUnchecked);
            return true;
        default:
            return true;
    }
}

void BatchExtractor::attachHandlers() {
    archiver_.SetOnReport([this](const ZipReport& report) { onReport(report); });
    archiver_.SetOnProgress([this](ProgressType kind, const std::string& name,
                                   std::int64_t amount) { onProgress(kind, name, amount); });
}

TargetFolder BatchExtractor::prepareTarget(const BatchSettings& settings, const BatchItem& item) {
    PreparedTarget prepared = chooseTarget(settings, item);
    current_->target = trailingbackslash(prepared.folder.path(), true);
    for (const ArchiveReport& report : prepared.reports)
        addReport(report);
    return std::move(prepared.folder);
}

// Takes the archive's folder name in this run (in the order of the items)
// and opens the folder; the reports are the caller's to add.
BatchExtractor::PreparedTarget BatchExtractor::chooseTarget(const BatchSettings& settings,
                                                            const BatchItem& item) {
    PreparedTarget prepared;
    auto warn = [&](const std::string& text) {
        prepared.reports.push_back(
            ArchiveReport{ReportSource::Run, 0, ReportSeverity::Warning, text});
    };
    if (settings.layout == TargetLayout::Base) {
        prepared.folder = TargetFolder::openBase(settings.baseFolder);
    } else {
        const SafeFolderName safe = safeFolderName(item.folderStem);
        const std::string name = folderNames_.take(safe.name);
        if (safe.changed)
            warn(translation::fill(batchtext::kBadFolderName,
                                   {quoted(item.folderStem), quoted(name)}));
        else if (name != safe.name)
            warn(
                translation::fill(batchtext::kFolderTakenInRun, {quoted(safe.name), quoted(name)}));
        prepared.folder = TargetFolder::openChild(base_, name);
    }
    if (!prepared.folder.ok())
        prepared.reports.push_back(ArchiveReport{
            ReportSource::Run, 0, ReportSeverity::Error,
            translation::fill(batchtext::kTargetUnusable,
                              {quoted(prepared.folder.path()), prepared.folder.reason()})});
    return prepared;
}

// The engine writes relative to the current folder: the opened target is
// made current, and the component is told to stay there.
void BatchExtractor::extractInto(const TargetFolder& folder) {
    CurrentFolderSwitch inTarget(folder);
    if (!inTarget.ok()) {
        addReport(ReportSeverity::Error,
                  translation::fill(batchtext::kTargetUnusable,
                                    {quoted(folder.path()), inTarget.reason()}));
        return;
    }
    runComponent();
}

// Runs the component in the current folder on the archive's entries (the
// include patterns, which the component forgets after every run) and takes
// the number of files it wrote.
void BatchExtractor::runComponent() {
    archiver_.SetExtrBaseDir(".");
    archiver_.SetFSpecArgs(includePatterns_);
    extracting_ = true;
    archiver_.RunExtraction();
    extracting_ = false;
    current_->written = std::max<std::int32_t>(archiver_.ExtractedCount(), 0);
}

void BatchExtractor::settleState() {
    ArchiveResult& archive = *current_;
    if (cancelled_)
        archive.state = ArchiveState::Stopped;
    else if (hasSeverity(archive, ReportSeverity::Error))
        archive.state = ArchiveState::Failed;
    else if (hasSeverity(archive, ReportSeverity::Warning) ||
             (archive.written == 0 && archive.kept > 0))
        archive.state = ArchiveState::UnpackedWithWarnings;
    else
        archive.state = ArchiveState::Unpacked;
}

void BatchExtractor::onReport(const ZipReport& report) {
    ArchiveReport line{sourceOf(report.origin), report.id, report.severity, report.text};
    if (current_ == nullptr) {
        result_.runReports.push_back(line);
        if (report.severity == ReportSeverity::Error)
            engineMissing_ = true;  // the only fault outside an archive is the engine load
        observer_.archiveReport(nullptr, line);
        return;
    }
    countReport(line);
    addReport(line);
    cancelWhenAsked();
}

// The engine's codes of lost entries and of files kept count in the result.
void BatchExtractor::countReport(const ArchiveReport& report) {
    if (report.origin != ReportSource::Engine)
        return;
    const int code = report.id & 0xff;
    if (code == kFileExists)
        ++current_->kept;
    else if (code >= kFirstEntryFault && code <= kLastEntryFault)
        ++current_->failedEntries;
}

void BatchExtractor::onProgress(ProgressType kind, const std::string& filename,
                                std::int64_t amount) {
    observer_.archiveProgress(kind, filename, amount);
    cancelWhenAsked();
}

// Asked at every event of an extraction: the archive being unpacked (on
// the component of the run, or on its own thread) is cancelled once.
void BatchExtractor::cancelWhenAsked() {
    if (!extracting_ || cancelled_ || !observer_.cancelRequested())
        return;
    cancelled_ = true;
    if (live_ != nullptr)
        live_->cancel();
    else
        archiver_.SetCancelRequested(true);
}

void BatchExtractor::addReport(ReportSeverity severity, const std::string& text) {
    addReport(ArchiveReport{ReportSource::Run, 0, severity, text});
}

void BatchExtractor::addReport(const ArchiveReport& report) {
    current_->reports.push_back(report);
    observer_.archiveReport(current_, report);
}
