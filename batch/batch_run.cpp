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
        ~Detach() {
            passwords.reset();  // wipes the passwords it holds
            archiver.UnloadEngine();
            archiver.SetOnReport(nullptr);
            archiver.SetOnProgress(nullptr);
            archiver.SetOnConflict(nullptr);
        }
    } detach{archiver_, passwords_};

    archiver_.LoadEngine();
    ExtrOpts options;
    if (settings.folderNames)
        options.Include(ExtrOptsEnum::ExtrDirNames);
    if (settings.conflict == ConflictPolicy::Overwrite)
        options.Include(ExtrOptsEnum::ExtrOverWrite);
    if (settings.testOnly)
        options.Include(ExtrOptsEnum::ExtrTest);
    archiver_.SetExtrOptions(options);
    archiver_.SetNameEncoding(settings.nameEncoding);
    archiver_.SetConflictPolicy(settings.conflict);
    archiver_.SetEntryFilter(settings.skipJunk, settings.excludePatterns);
    includePatterns_ = settings.includePatterns;
    conflictAnswers_.reset();
    archiver_.SetOnConflict([this](const std::string& path) {
        return conflictAnswers_.answer(observer_, *current_, path);
    });
    archiver_.SetPassword(settings.passwords.empty() ? std::string() : settings.passwords.front());
    passwords_ = std::make_unique<PasswordFinder>(archiver_, observer_, settings, options);
    if (!settings.testOnly)  // a test writes nothing, not even the base folder
        base_ = TargetFolder::openBase(settings.baseFolder);

    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        if (observer_.stopRequested()) {
            result_.stopped = true;
            break;  // the rest stay Skipped
        }
        current_ = &result_.archives[static_cast<std::size_t>(i)];
        unpackItem(settings, items[static_cast<std::size_t>(i)], i + 1, count);
        observer_.archiveFinished(*current_);
        current_ = nullptr;
    }
    base_ = TargetFolder{};
    return std::move(result_);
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
    TargetFolder folder;
    if (settings.layout == TargetLayout::Base) {
        folder = TargetFolder::openBase(settings.baseFolder);
    } else {
        const SafeFolderName safe = safeFolderName(item.folderStem);
        const std::string name = folderNames_.take(safe.name);
        if (safe.changed)
            addReport(ReportSeverity::Warning,
                      translation::fill(batchtext::kBadFolderName,
                                        {quoted(item.folderStem), quoted(name)}));
        else if (name != safe.name)
            addReport(
                ReportSeverity::Warning,
                translation::fill(batchtext::kFolderTakenInRun, {quoted(safe.name), quoted(name)}));
        folder = TargetFolder::openChild(base_, name);
    }
    current_->target = trailingbackslash(folder.path(), true);
    if (!folder.ok())
        addReport(ReportSeverity::Error,
                  translation::fill(batchtext::kTargetUnusable,
                                    {quoted(folder.path()), folder.reason()}));
    return folder;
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
    if (report.origin == ReportOrigin::Engine) {
        const int code = report.id & 0xff;
        if (code == kFileExists)
            ++current_->kept;
        else if (code >= kFirstEntryFault && code <= kLastEntryFault)
            ++current_->failedEntries;
    }
    addReport(line);
    if (extracting_ && observer_.cancelRequested() && !cancelled_) {
        cancelled_ = true;
        archiver_.SetCancelRequested(true);
    }
}

void BatchExtractor::onProgress(ProgressType kind, const std::string& filename,
                                std::int64_t amount) {
    observer_.archiveProgress(kind, filename, amount);
    if (extracting_ && !cancelled_ && observer_.cancelRequested()) {
        cancelled_ = true;
        archiver_.SetCancelRequested(true);
    }
}

void BatchExtractor::addReport(ReportSeverity severity, const std::string& text) {
    addReport(ArchiveReport{ReportSource::Run, 0, severity, text});
}

void BatchExtractor::addReport(const ArchiveReport& report) {
    current_->reports.push_back(report);
    observer_.archiveReport(current_, report);
}
