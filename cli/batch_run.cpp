// The command line's batch run: see batch_run.h.
#include "cli/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "cli/cli_texts.h"
#include "support/cdialog.h"
#include "support/cfile.h"

namespace {

// Unpacks a list of zip archives one after another and turns what happened into a summary text and
// an exit status. The run hooks its callbacks into the archiver and the console, loads the engine
// once, then gives each archive its own pass: directory read, target folder check, extraction.
// Reports and the console's pump call back into the same object while an archive is in work, so
// the flags set around each step decide whether a fault counts against the archive or the run, and
// whether a second Ctrl-C can cancel.
constexpr int kExitStoppedByInterrupt = 130;  // 128 + SIGINT, as shells report it

bool hasZipExtension(const std::string& name) {
    static const std::string kExt = ".zip";
    if (name.size() < kExt.size())
        return false;
    // Compares from the end backwards, so "A.ZIP" is read as P, I, Z, dot against the lowered
    // letters. The length check above keeps the reverse walk inside the name, and the cast keeps
    // bytes above 127 from reaching tolower as negative values.
    return std::equal(kExt.rbegin(), kExt.rend(), name.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string fileNamePart(const std::string& entry) {
    std::size_t slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

std::string archiveCount(int n) {
    return std::to_string(n) + " " + (n == 1 ? clitext::kArchiveSingular : clitext::kArchivePlural);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

// A stop or a cancelled archive outranks errors: a run with failed archives that was then
// interrupted still gives 130, not 1.
int BatchOutcome::exitCode() const {
    if (stopped || !cancelledArchive.empty())
        return kExitStoppedByInterrupt;
    return failed.empty() && !runFault ? 0 : 1;
}

std::vector<std::string> listArchives(const std::string& source, bool recurse) {
    std::deque<std::string> found;
    findfiles(source, "*.zip", found, true, recurse);
    std::vector<std::string> archives;
    // The search pattern alone does not decide; this filter does, and copy_if keeps the order in
    // which the names were found.
    std::copy_if(found.begin(), found.end(), std::back_inserter(archives), hasZipExtension);
    return archives;
}

BatchRun::BatchRun(BatchArchiver& archiver, BatchConsole& console, ProgressLine& progress,
                   std::function<int()> interrupts)
    : archiver_(archiver),
      console_(console),
      progress_(progress),
      interrupts_(std::move(interrupts)) {}

BatchOutcome BatchRun::run(const BatchSettings& settings,
                           const std::vector<std::string>& archives) {
    outcome_ = BatchOutcome{};
    outcome_.listed = static_cast<int>(archives.size());
    outcome_.baseFolder = trailingbackslash(settings.base, true);
    // The callbacks are set before the engine loads, so an error while loading arrives in onReport
    // with inArchive_ still false and becomes runFault, which makes the exit code 1 even when no
    // archive failed.
    archiver_.SetOnReport([this](const ArchiverReport& report) { onReport(report); });
    archiver_.SetOnProgress([this](ProgressType kind, const std::string&, std::int64_t amount) {
        onProgress(kind, amount);
    });
    console_.setPumpHandler(&BatchRun::pump, this);

    archiver_.LoadEngine();
    archiver_.SetExtrBaseDir(settings.base);
    ExtrOpts options;
    if (settings.folderNames)
        options.Include(ExtrOptsEnum::ExtrDirNames);
    if (settings.overwrite)
        options.Include(ExtrOptsEnum::ExtrOverWrite);
    archiver_.SetExtrOptions(options);
    archiver_.SetPassword(settings.password);

    for (const std::string& entry : archives) {
        checkInterrupts();
        // Asked before each archive, the first included: one Ctrl-C lets the archive in work
        // finish and leaves the rest unstarted. These show up in the summary as listed minus
        // started.
        if (interrupts_() >= 1) {
            outcome_.stopped = true;
            break;
        }
        unpackOne(settings, entry, static_cast<int>(archives.size()));
    }
    archiver_.UnloadEngine();
    console_.setArchive({});
    // The handler and both callbacks hold a pointer to this object, so they are taken back before
    // the run returns; otherwise the archiver or console could call into a BatchRun that is gone.
    console_.setPumpHandler(nullptr, nullptr);
    archiver_.SetOnReport(nullptr);
    archiver_.SetOnProgress(nullptr);
    return outcome_;
}

void BatchRun::unpackOne(const BatchSettings& settings, const std::string& entry, int count) {
    console_.setArchive(entry);
    // Set before the file name is handed over, because reports that come while the directory is
    // read must already count against this archive. The two flags below are cleared at the same
    // point, so nothing carries over from the archive before.
    inArchive_ = true;
    archiveFailed_ = false;
    cancelSent_ = false;
    archiver_.SetZipFilename(trailingbackslash(settings.source, true) + entry);
    ++outcome_.started;
    // A directory that could not be read is already reported; running the
    // extraction would only add "no archive given" and an empty folder.
    if (!archiveFailed_ && prepareTarget(settings, entry)) {
        progress_.startArchive(outcome_.started, count, entry);
        extracting_ = true;
        archiver_.RunExtraction();
        extracting_ = false;
        progress_.clear();
    }
    // Cancelling wins over failing: an archive that also reported errors after the cancel is named
    // once, as cancelled, and is left out of the failed list.
    if (cancelSent_)
        outcome_.cancelledArchive = entry;
    else if (archiveFailed_)
        outcome_.failed.push_back(entry);
    inArchive_ = false;
}

// The engine writes into the current folder, which the extraction sets to
// the target only when it exists; a missing target would send the files into
// whatever folder was current, so such an archive is not unpacked at all.
bool BatchRun::prepareTarget(const BatchSettings& settings, const std::string& entry) {
    std::string target = settings.base;
    if (settings.layout == TargetLayout::PerArchive) {
        // Only the last part of the entry names the folder: with base "/out", "sub/a.zip" goes to
        // "/out/a", not "/out/sub/a".
        target = trailingbackslash(settings.base, true) + stripext(fileNamePart(entry));
        ::mkdir(target.c_str(), 0777);  // an existing folder is fine
        archiver_.SetExtrBaseDir(target);
    }
    // The result of mkdir is not looked at; this test settles it for both a new and an existing
    // folder. In the other layout nothing is created here, so the base folder must already exist.
    if (direxists(target))
        return true;
    console_.printLine(clitext::kTargetNotCreated + target);
    archiveFailed_ = true;
    return false;
}

void BatchRun::pump(void* self) {
    static_cast<BatchRun*>(self)->checkInterrupts();
}

// Runs between archives and, through pump, during them. Count 1 prints the first notice once;
// count 2 cancels, but only while extracting_ is set. If the second Ctrl-C comes while the
// directory is still being read, the count stays at 2 and the next call during the extraction
// sends the cancel. cancelSent_ keeps it to one request per archive.
void BatchRun::checkInterrupts() {
    int count = interrupts_();
    if (count >= 1 && !stopNoticeShown_) {
        stopNoticeShown_ = true;
        console_.printLine(clitext::kFirstInterrupt);
    }
    if (count >= 2 && extracting_ && !cancelSent_) {
        cancelSent_ = true;
        archiver_.SetCancelRequested(true);
        console_.printLine(clitext::kSecondInterrupt);
    }
}

void BatchRun::onReport(const ArchiverReport& report) {
    bool shown = console_.takeShown(report.text);
    if (report.severity == ReportSeverity::Info) {
        // The engine's notices are the archive comment: shown, as other
        // extractors do; the component's are load and copy captions.
        if (report.origin == ReportOrigin::Engine && !report.text.empty())
            console_.printLine(report.text);
        return;
    }
    // Text already shown is not printed again, but its severity still counts below: an error marks
    // the archive as failed either way, while a warning is only printed.
    if (!shown) {
        if (report.origin == ReportOrigin::Engine) {
            const char* kind =
                report.severity == ReportSeverity::Error ? clitext::kError : clitext::kWarning;
            console_.printLine(kind + std::to_string(report.code) + ": " + report.text);
        } else {
            console_.printLine(report.text);
        }
    }
    if (report.severity != ReportSeverity::Error)
        return;
    if (inArchive_)
        archiveFailed_ = true;
    else
        outcome_.runFault = true;
}

void BatchRun::onProgress(ProgressType kind, std::int64_t amount) {
    if (kind == ProgressType::ByteTotalKnown)
        progress_.setTotal(amount);
    else if (kind == ProgressType::BytesDone)
        progress_.addBytes(amount);
}

std::string batchSummary(const BatchOutcome& outcome) {
    std::string text;
    if (outcome.stopped || !outcome.cancelledArchive.empty())
        text += std::string(clitext::kStoppedText) + "\n";
    // A cancelled archive was started but not unpacked.
    int unpacked = outcome.started - (outcome.cancelledArchive.empty() ? 0 : 1);
    text += archiveCount(unpacked) + clitext::kUnpacked;
    if (outcome.failed.empty())
        text += clitext::kNoErrors;
    else
        text += ", " + std::to_string(outcome.failed.size()) + clitext::kWithErrors +
                joined(outcome.failed);
    text += "\n";
    if (!outcome.cancelledArchive.empty())
        text += clitext::kCancelledArchive + outcome.cancelledArchive + "\n";
    int skipped = outcome.listed - outcome.started;
    if (skipped > 0)
        text += archiveCount(skipped) + clitext::kSkipped + "\n";
    text += std::string(clitext::kTargetFolder) + "\"" + outcome.baseFolder + "\"\n";
    return text;
}
