// The wizard model: page navigation, the archive list and the batch run.
#include "app/wizard.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include "app/archive_entries.h"
#include "support/cdialog.h"
#include "support/cfile.h"

namespace wt = wizardtext;

// What the wizard sees of a run: page 3's counters and bars, and the stop
// between archives. The wizard never cancels an archive midway.
class WizardModel::RunObserver : public BatchObserver {
  public:
    // Holds a reference to the model and keeps no state of its own; extract() creates it on the
    // stack for one run.
    explicit RunObserver(WizardModel& model) : model_(model) {}
    void archiveStarting(int number, int, const ArchiveResult& archive) override {
        model_.archiveStarting(number, archive);
    }
    void archiveProgress(ProgressType kind, const std::string& filename,
                         std::int64_t amount) override {
        model_.Archiver1Progress(kind, filename, amount);
    }
    // Set by the stop button and by closing the window alike, and read by the batch core when it
    // asks, so a stop takes effect only at its next question.
    bool stopRequested() override { return model_.s_.extractcancelled; }
    // True only after the user agreed to close the window during the run; the stop button alone
    // does not set it.
    bool cancelRequested() override { return model_.quitAfterRun_; }
    std::optional<std::string> passwordRequested(const ArchiveResult& archive,
                                                 int attempt) override {
        return model_.passwordRequested(archive, attempt);
    }
    ConflictAnswer conflictQuestion(const ArchiveResult& archive,
                                    const std::string& path) override {
        return model_.conflictQuestion(archive, path);
    }

  private:
    WizardModel& model_;
};

WizardModel::WizardModel(Toolkit& toolkit, BatchArchiver& archiver, AboutPort& about,
                         const TextMeasure& zipnameMeasure)
    : toolkit_(toolkit), archiver_(archiver), about_(about), zipnameMeasure_(zipnameMeasure) {
    // Copied into the state because closingText() rewrites the last page's caption after each run.
    std::copy(wt::kPageCaptions.begin(), wt::kPageCaptions.end(), s_.pageCaptions.begin());
}

WizardModel::~WizardModel() = default;

void WizardModel::changed() {
    if (view_ != nullptr)
        view_->refresh();
}

// ---- Window events ----

void WizardModel::FormCreate() {
    s_.windowCaption = toolkit_.applicationTitle();
    // The info button works only if the about part could be loaded; FormDestroy() is the
    // counterpart that releases it.
    s_.infoButton.enabled = about_.loadaboutlib();
    s_.page = kFolderPage;
    changed();
}

void WizardModel::FormShow() {
    pCaptionUpdate();
    changed();
}

void WizardModel::FormDestroy() {
    about_.freeaboutlib();
}

// During a run the answer is false even after a Yes: the flags set here make the run wind down,
// and closeRun() then closes the window. quitAfterRun_ is tested first, so once the user has
// agreed, further close attempts do not ask again.
bool WizardModel::FormCloseQuery() {
    if (!s_.running)
        return true;
    if (!quitAfterRun_ && toolkit_.askYesNo(wt::kQuitDuringRun)) {
        quitAfterRun_ = true;
        s_.extractcancelled = true;
        s_.stopButton.enabled = false;
        changed();
    }
    return false;
}

// ---- Page steps ----

void WizardModel::pWeiter() {
    // Wraps from the last page to the first, which restart() relies on: (4 + 1) % 5 = 0.
    s_.page = (s_.page + 1) % kPageCount;
}

void WizardModel::pZurueck() {
    // Adds kPageCount - 1 instead of subtracting 1, as a negative value would stay negative under
    // % and be no valid page. Page 2 gives (2 + 4) % 5 = 1.
    s_.page = (s_.page + kPageCount - 1) % kPageCount;
}

// Must run after each page change, and after closingText() has changed a caption, because the
// title is a copy.
void WizardModel::pCaptionUpdate() {
    s_.title = s_.pageCaptions[s_.page];
}

// ---- Navigation buttons ----

void WizardModel::weiterbtnClick() {
    switch (s_.page) {
        case kFolderPage:
            leaveFolderPage();
            break;
        case kFilesPage:
            leaveFilesPage();
            break;
        case kOptionsPage:
            // Returns only when the whole run is over, so the caption update after the switch
            // already sets the title of the closing page.
            startRun();
            break;
        case kStatusPage:
            break;
        case kDonePage:
            if (view_ != nullptr)
                view_->closeWindow();
            return;
    }
    pCaptionUpdate();
    changed();
}

// Checks the folder before anything changes; on a failed check the page stays as it is and the
// user can correct the text.
void WizardModel::leaveFolderPage() {
    if (s_.sourceFolder.empty()) {
        toolkit_.showMessage(wt::kNoFolder);
        return;
    }
    if (!direxists(s_.sourceFolder)) {
        toolkit_.showMessage(wt::kFolderNotFound);
        return;
    }
    pWeiter();
    showfiles();
    // Kept apart from sourceFolder, which the user can still edit later: the run reads from the
    // folder the list was built for.
    s_.listedFolder = trailingbackslash(s_.sourceFolder, true);
    s_.backButton.enabled = true;
    rememberFolder(s_.sourceHistory, s_.sourceFolder);
    remember();
}

void WizardModel::leaveFilesPage() {
    if (s_.archives.empty() || howmanyselected() < 1) {
        toolkit_.showMessage(wt::kNoArchives);
        return;
    }
    // An empty target means the source folder; it is written into the state here so that the
    // options page shows it.
    if (s_.baseFolder.empty())
        s_.baseFolder = s_.sourceFolder;
    s_.nextButton.caption = wt::weiterbtnFinish;
    s_.nextButton.bold = true;
    pWeiter();
}

// Locks the navigation buttons before the page changes, since the run keeps the wizard on page 3
// until closeRun() moves it on. Back and Next are released there, Cancel only in restart().
void WizardModel::startRun() {
    s_.backButton.enabled = false;
    s_.nextButton.enabled = false;
    s_.cancelButton.enabled = false;
    rememberFolder(s_.baseHistory, runBaseFolder());
    remember();
    pWeiter();
    // The title band names the run while it is on screen.
    pCaptionUpdate();
    // Shows page 3 before the run begins, because extract() does not return until the run has
    // ended.
    changed();
    extract();
}

void WizardModel::zurueckbtnClick() {
    switch (s_.page) {
        case kFolderPage:
        case kStatusPage:
            break;
        case kFilesPage:
            s_.backButton.enabled = false;
            pZurueck();
            break;
        case kOptionsPage:
            // Undoes the finish caption and bold type that leaveFilesPage() gave the button.
            s_.nextButton.caption = wt::weiterbtn;
            s_.nextButton.bold = false;
            pZurueck();
            break;
        case kDonePage:
            restart();
            break;
    }
    pCaptionUpdate();
    changed();
}

// Back to page 0 for another batch; the list and the page-2 choices stay.
void WizardModel::restart() {
    s_.nextButton.caption = wt::weiterbtn;
    s_.nextButton.bold = false;
    s_.sourceFolder.clear();
    s_.baseFolder.clear();
    s_.backButton.caption = wt::zurueckbtn;
    // Called on the last page, so the step forward wraps round to page 0.
    pWeiter();
    s_.byteProgress.position = 0;
    s_.archiveProgress.position = 0;
    s_.archiveCounter = wt::Label3Start;
    s_.byteCounter = wt::Label7Start;
    s_.rateText.clear();
    // Page 0 looks as it does at start.
    s_.backButton.enabled = false;
    s_.cancelButton.enabled = true;
}

void WizardModel::cancelbtnClick() {
    if (toolkit_.askYesNo(wt::kReallyCancel) && view_ != nullptr)
        view_->closeWindow();
}

// ---- User input ----

void WizardModel::setSourceFolder(const std::string& text) {
    // Compares first, so a view handing back the text it was just given does not lose the
    // preselected archives. No refresh follows, as the text comes from the view.
    if (text != s_.sourceFolder)
        preselected_.clear();  // typed anew: every archive of the new folder
    s_.sourceFolder = text;
}
void WizardModel::setBaseFolder(const std::string& text) {
    s_.baseFolder = text;
}
void WizardModel::setIncludeSubfolders(bool ticked) {
    s_.includeSubfolders = ticked;
}
void WizardModel::setUseFolderNames(bool ticked) {
    s_.useFolderNames = ticked;
}
// CheckBox3 and the policy chosen under "Erweitert…" are one setting:
// ticked is Overwrite; unticking it from Overwrite goes back to Skip.
void WizardModel::setOverwrite(bool ticked) {
    s_.overwrite = ticked;
    if (ticked)
        s_.options.conflict = ConflictPolicy::Overwrite;
    else if (s_.options.conflict == ConflictPolicy::Overwrite)
        s_.options.conflict = ConflictPolicy::Skip;
    remember();
}

void WizardModel::setTargetLayout(int index) {
    // The range matters beyond this method: runSettings() uses the value as an index into its
    // three layouts without a check of its own.
    if (index >= 0 && index <= 2 && index != s_.targetLayout) {
        s_.targetLayout = index;
        remember();
    }
}

// An entry outside the list is ignored. Unlike the plain setters this one refreshes, because the
// selection line depends on the ticks.
void WizardModel::setTick(std::size_t entry, bool ticked) {
    if (entry < s_.archives.size())
        s_.archives[entry].ticked = ticked;
    updateSelection();
    changed();
}

// ---- Archive list ----

// Every archive once: the parts of a multi-part set are one entry, named by
// the part the set is read from.
void WizardModel::showfiles() {
    // Entry i of the list must always describe items_[i], as tickedItems() matches them by index.
    // Both are therefore rebuilt together, in the same order; sorting or removing in one alone
    // would unpack the wrong archives.
    s_.archives.clear();
    items_ = listBatchItems(s_.sourceFolder, s_.includeSubfolders);
    for (const BatchItem& item : items_)
        s_.archives.push_back(archiveEntry(s_.sourceFolder, item, preselected_));
    // A preselection counts for one listing only; the next one starts without it.
    preselected_.clear();
    updateSelection();
}

int WizardModel::howmanyselected() const {
    return static_cast<int>(std::count_if(s_.archives.begin(), s_.archives.end(),
                                          [](const ArchiveEntry& e) { return e.ticked; }));
}

int WizardModel::getfcount() const {
    return howmanyselected();
}

void WizardModel::markallbtnclick() {
    for (ArchiveEntry& entry : s_.archives)
        entry.ticked = true;
    updateSelection();
    changed();
}

void WizardModel::nomarkbtnclick() {
    for (ArchiveEntry& entry : s_.archives)
        entry.ticked = false;
    updateSelection();
    changed();
}

void WizardModel::markinvertbtnclick() {
    for (ArchiveEntry& entry : s_.archives)
        entry.ticked = !entry.ticked;
    updateSelection();
    changed();
}

void WizardModel::searchbtn1click() {
    std::string chosen;
    // The folder is taken over only when the chooser reports a choice; otherwise the old one
    // stays.
    if (selectdir(toolkit_, wt::kChooserTitle, wt::kChooserRoot, chosen))
        s_.sourceFolder = chosen;
    changed();
}

void WizardModel::searchbtn2click() {
    std::string chosen;
    if (selectdir(toolkit_, wt::kChooserTitle, wt::kChooserRoot, chosen))
        s_.baseFolder = chosen;
    changed();
}

void WizardModel::infobtnClick() {
    about_.infobtnClick();
}

// ---- The batch run ----

std::string WizardModel::runBaseFolder() const {
    // The same fallback as on leaving page 1, needed again because the user may have cleared the
    // field on the options page.
    return s_.baseFolder.empty() ? s_.sourceFolder : s_.baseFolder;
}

BatchSettings WizardModel::runSettings() const {
    BatchSettings settings;
    settings.sourceFolder = s_.listedFolder;
    settings.baseFolder = runBaseFolder();
    static constexpr TargetLayout kLayouts[] = {TargetLayout::Base, TargetLayout::PerArchive,
                                                TargetLayout::Smart};
    settings.layout = kLayouts[s_.targetLayout];
    settings.folderNames = s_.useFolderNames;
    applyOptions(s_.options, settings);
    // Without dialogs there is nobody to ask, so the batch core is told not to ask for passwords.
    settings.askPassword = dialogs_ != nullptr;
    return settings;
}

std::vector<BatchItem> WizardModel::tickedItems() const {
    std::vector<BatchItem> ticked;
    // Stops at the shorter of the two lists, so an index never runs past either.
    for (std::size_t i = 0; i < s_.archives.size() && i < items_.size(); ++i)
        if (s_.archives[i].ticked)
            ticked.push_back(items_[i]);
    return ticked;
}

void WizardModel::Button2Click() {
    extract();
}

// Runs the batch from start to end within this call. State is reset first, then the run goes
// inside the try block, and wiping the passwords and closeRun() follow on success and failure
// alike, so the window is never left locked on page 3.
void WizardModel::extract() {
    // A run started from within a run would reset the first one's state.
    if (s_.running)
        return;
    s_.running = true;
    s_.stopButton.enabled = true;
    s_.extractcancelled = false;
    quitAfterRun_ = false;
    s_.results.clear();
    s_.saveReportButton.enabled = false;
    lastResult_ = BatchResult{};
    // Fixed before the run and handed to closeRun(), so the closing text and the target folder do
    // not depend on later edits of the field.
    const std::string base = runBaseFolder();
    std::string escaped;
    try {
        // Counted once: the bar's maximum, the percentage and the archive counter all rest on this
        // number.
        s_.zipcount = getfcount();
        s_.archiveProgress.maximum = s_.zipcount;
        rate_.start(now(), s_.zipcount);
        throttle_.reset();
        s_.rateText = rate_.text(now());
        changed();
        RunObserver observer(*this);
        BatchExtractor extractor(archiver_, observer);
        // Kept in a member rather than a local, because runPasswords() reads from it while the run
        // goes on.
        runSettings_ = runSettings();
        lastResult_ = extractor.run(runSettings_, tickedItems());
    } catch (const std::exception& error) {
        escaped = error.what();
    } catch (...) {
        escaped = wt::kUnknownRunError;
    }
    wipePasswords();
    closeRun(base, !escaped.empty());
    // Comes after closeRun(), so the box appears when the results are in place and running is
    // already cleared.
    if (!escaped.empty())
        toolkit_.showMessage(escaped);
}

void WizardModel::archiveStarting(int number, const ArchiveResult& archive) {
    s_.archiveCounter = translation::fill(wt::kArchiveCounter,
                                          {std::to_string(number), std::to_string(s_.zipcount)});
    s_.archiveName = shortenpath(archive.name, zipnameMeasure_, kZipnameWidth);
    s_.archiveProgress.position = std::min<std::int64_t>(number, s_.archiveProgress.maximum);
    rate_.archiveStarting(number);
    // The first archive asks for a forced update, the later ones leave it to the redraw pace.
    progressChanged(number == 1);
}

void WizardModel::closeRun(const std::string& base, bool broken) {
    s_.backButton.enabled = true;
    s_.nextButton.enabled = true;
    s_.nextButton.caption = wt::weiterbtnClose;
    s_.backButton.caption = wt::zurueckbtnRestart;
    // Uses lastResult_, which extract() has set before; after an exception it is still the empty
    // result, so the list and the report button stay empty and disabled.
    closingText(base, broken);
    fillResultList();
    s_.saveReportButton.enabled = !lastResult_.archives.empty();
    // Left empty when the folder does not exist, for example when the run never created it.
    s_.targetFolder = direxists(base) ? trailingbackslash(base, true) : std::string();
    s_.rateText = rate_.text(now());
    pWeiter();
    // Must be cleared before closeWindow() below, as FormCloseQuery() refuses to close while a run
    // is marked as going on.
    s_.running = false;
    changed();
    if (quitAfterRun_ && view_ != nullptr)
        view_->closeWindow();
}

// The closing text keeps its wording, but says success only when every
// archive was unpacked and something was written.
void WizardModel::closingText(const std::string& base, bool broken) {
    // The order of the checks below decides which text wins: a stop by the user comes before an
    // error, then a test run, then failures, then a run that wrote nothing. Only what passes them
    // all gets the success text.
    const std::string target = "\"" + trailingbackslash(base, true) + "\"";
    const BatchResult& r = lastResult_;
    // Stopped archives count as failures here: 2 failed and 1 stopped give 3.
    const int failed = r.count(ArchiveState::Failed) + r.count(ArchiveState::Stopped);
    s_.pageCaptions[kDonePage] = wt::kDoneCaption;
    if (s_.extractcancelled) {
        s_.pageCaptions[kDonePage] = wt::kStoppedCaption;
        s_.closingText = wt::kStoppedText;
    } else if (broken) {
        s_.pageCaptions[kDonePage] = wt::kStoppedCaption;
        s_.closingText = wt::kBrokenText;
    } else if (r.testOnly) {
        s_.closingText = testClosingText(r, failed);
    } else if (failed > 0) {
        s_.closingText = translation::fill(
            wt::kFailedText, {std::to_string(failed), std::to_string(r.archives.size()), target});
    } else if (r.nothingWritten()) {
        s_.closingText =
            translation::fill(wt::kNothingWrittenText, {target, std::to_string(r.kept())});
    } else {
        s_.closingText = translation::fill(wt::kDoneText, {target});
    }
}

void WizardModel::fillResultList() {
    for (const ArchiveResult& archive : lastResult_.archives) {
        // A result with a single archive makes batchReportText() write about that one alone; the
        // head up to the first blank line is then cut off.
        BatchResult one;
        one.archives = {archive};
        std::string details = batchReportText(one);
        details = details.substr(details.find("\n\n") + 2);  // the archive's own block
        s_.results.push_back(ResultRow{archive.name, stateText(archive.state),
                                       archiveCounts(archive), archive.firstReason(), details,
                                       archive.state == ArchiveState::Failed, archive.state});
    }
}

bool WizardModel::saveReport(const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << batchReportText(lastResult_);
    // Closed before the check, because buffered data may be written only now and a full disk would
    // show up here. A file that could not be opened fails the same check.
    out.close();
    if (out)
        return true;
    toolkit_.showMessage(wt::kReportNotSaved + file);
    return false;
}

// Only raises a flag; the observer passes it on when the batch core asks. The button is disabled
// so a second click has no effect.
void WizardModel::abbrechen() {
    if (toolkit_.askYesNo(wt::kReallyStopRun) && !s_.extractcancelled) {
        s_.stopButton.enabled = false;
        s_.extractcancelled = true;
        changed();
    }
}

void WizardModel::updateByteLabel() {
    s_.byteCounter = translation::fill(wt::kByteCounter, {std::to_string(s_.byteProgress.position),
                                                          std::to_string(s_.byteProgress.maximum)});
}

void WizardModel::Archiver1Progress(ProgressType kind, const std::string& filename,
                                    std::int64_t fileSize) {
    // Once a stop is requested the bars and labels freeze, though the engine may still report
    // progress.
    if (s_.extractcancelled)
        return;
    ProgressState& bar = s_.byteProgress;
    switch (kind) {
        case ProgressType::FileStarted:
            s_.fileName = filename;
            break;
        case ProgressType::BytesDone:
            // Held at the maximum, so the label never shows more than the total.
            bar.position +=
                std::min(std::max<std::int64_t>(fileSize, 0), bar.maximum - bar.position);
            // Gets the raw amount, not the one cut to the bar: RunRate does its own limiting, and
            // the speed counts all bytes unpacked.
            rate_.bytesDone(fileSize);
            updateByteLabel();
            break;
        case ProgressType::ByteTotalKnown:
            // A negative total becomes 0, which leaves the bar no room, so later amounts add
            // nothing to it.
            bar.maximum = std::max<std::int64_t>(fileSize, 0);
            bar.position = 0;
            rate_.byteTotal(fileSize);
            updateByteLabel();
            break;
        case ProgressType::BatchFinished:
        case ProgressType::FileCountKnown:
            // Nothing shown has changed, so the redraw is skipped as well.
            return;
    }
    progressChanged(false);
}
