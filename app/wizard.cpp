// The wizard model: page navigation, the archive list and the batch run.
#include "app/wizard.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include "support/cdialog.h"
#include "support/cfile.h"

namespace wt = wizardtext;

// What the wizard sees of a run: page 3's counters and bars, and the stop
// between archives. The wizard never cancels an archive midway.
class WizardModel::RunObserver : public BatchObserver {
  public:
    explicit RunObserver(WizardModel& model) : model_(model) {}
    void archiveStarting(int number, int, const ArchiveResult& archive) override {
        model_.archiveStarting(number, archive);
    }
    void archiveProgress(ProgressType kind, const std::string& filename,
                         std::int64_t amount) override {
        model_.Archiver1Progress(kind, filename, amount);
    }
    bool stopRequested() override { return model_.s_.extractcancelled; }

  private:
    WizardModel& model_;
};

WizardModel::WizardModel(Toolkit& toolkit, BatchArchiver& archiver, AboutPort& about,
                         const TextMeasure& zipnameMeasure)
    : toolkit_(toolkit), archiver_(archiver), about_(about), zipnameMeasure_(zipnameMeasure) {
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
    s_.infobtn.enabled = about_.loadaboutlib();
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

// ---- Page steps ----

void WizardModel::pWeiter() {
    s_.page = (s_.page + 1) % kPageCount;
}

void WizardModel::pZurueck() {
    s_.page = (s_.page + kPageCount - 1) % kPageCount;
}

void WizardModel::pCaptionUpdate() {
    s_.titlelabel = s_.pageCaptions[s_.page];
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

void WizardModel::leaveFolderPage() {
    if (s_.edbordner.empty()) {
        toolkit_.showMessage(wt::kNoFolder);
        return;
    }
    if (!direxists(s_.edbordner)) {
        toolkit_.showMessage(wt::kFolderNotFound);
        return;
    }
    pWeiter();
    showfiles();
    s_.dirlabel = trailingbackslash(s_.edbordner, true);
    s_.zurueckbtn.enabled = true;
}

void WizardModel::leaveFilesPage() {
    if (s_.CheckListBox1.empty() || howmanyselected() < 1) {
        toolkit_.showMessage(wt::kNoArchives);
        return;
    }
    if (s_.ebedir.empty())
        s_.ebedir = s_.edbordner;
    s_.weiterbtn.caption = wt::weiterbtnFinish;
    s_.weiterbtn.bold = true;
    pWeiter();
}

void WizardModel::startRun() {
    s_.zurueckbtn.enabled = false;
    s_.weiterbtn.enabled = false;
    s_.cancelbtn.enabled = false;
    pWeiter();
    // The title band names the run while it is on screen.
    pCaptionUpdate();
    changed();
    extract();
}

void WizardModel::zurueckbtnClick() {
    switch (s_.page) {
        case kFolderPage:
        case kStatusPage:
            break;
        case kFilesPage:
            s_.zurueckbtn.enabled = false;
            pZurueck();
            break;
        case kOptionsPage:
            s_.weiterbtn.caption = wt::weiterbtn;
            s_.weiterbtn.bold = false;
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
    s_.weiterbtn.caption = wt::weiterbtn;
    s_.weiterbtn.bold = false;
    s_.edbordner.clear();
    s_.ebedir.clear();
    s_.zurueckbtn.caption = wt::zurueckbtn;
    pWeiter();
    s_.ProgressBar3.position = 0;
    s_.ProgressBar2.position = 0;
    s_.Label3 = wt::Label3Start;
    s_.Label7 = wt::Label7Start;
    // Page 0 looks as it does at start.
    s_.zurueckbtn.enabled = false;
    s_.cancelbtn.enabled = true;
}

void WizardModel::cancelbtnClick() {
    if (toolkit_.askYesNo(wt::kReallyCancel) && view_ != nullptr)
        view_->closeWindow();
}

// ---- User input ----

void WizardModel::setEdbordner(const std::string& text) {
    s_.edbordner = text;
}
void WizardModel::setEbedir(const std::string& text) {
    s_.ebedir = text;
}
void WizardModel::setCheckBox1(bool ticked) {
    s_.CheckBox1 = ticked;
}
void WizardModel::setCheckBox2(bool ticked) {
    s_.CheckBox2 = ticked;
}
void WizardModel::setCheckBox3(bool ticked) {
    s_.CheckBox3 = ticked;
}

void WizardModel::setRadioGroup1(int index) {
    if (index == 0 || index == 1)
        s_.RadioGroup1 = index;
}

void WizardModel::setTick(std::size_t entry, bool ticked) {
    if (entry < s_.CheckListBox1.size())
        s_.CheckListBox1[entry].ticked = ticked;
}

// ---- Archive list ----

// Every archive once: the parts of a multi-part set are one entry, named by
// the part the set is read from.
void WizardModel::showfiles() {
    s_.CheckListBox1.clear();
    items_ = listBatchItems(s_.edbordner, s_.CheckBox1);
    for (const BatchItem& item : items_)
        s_.CheckListBox1.push_back(ArchiveEntry{item.name, true});
}

int WizardModel::howmanyselected() const {
    return static_cast<int>(std::count_if(s_.CheckListBox1.begin(), s_.CheckListBox1.end(),
                                          [](const ArchiveEntry& e) { return e.ticked; }));
}

int WizardModel::getfcount() const {
    return howmanyselected();
}

void WizardModel::markallbtnclick() {
    for (ArchiveEntry& entry : s_.CheckListBox1)
        entry.ticked = true;
    changed();
}

void WizardModel::nomarkbtnclick() {
    for (ArchiveEntry& entry : s_.CheckListBox1)
        entry.ticked = false;
    changed();
}

void WizardModel::markinvertbtnclick() {
    for (ArchiveEntry& entry : s_.CheckListBox1)
        entry.ticked = !entry.ticked;
    changed();
}

void WizardModel::searchbtn1click() {
    std::string chosen;
    if (selectdir(toolkit_, wt::kChooserTitle, wt::kChooserRoot, chosen))
        s_.edbordner = chosen;
    changed();
}

void WizardModel::searchbtn2click() {
    std::string chosen;
    if (selectdir(toolkit_, wt::kChooserTitle, wt::kChooserRoot, chosen))
        s_.ebedir = chosen;
    changed();
}

void WizardModel::infobtnClick() {
    about_.infobtnClick();
}

// ---- The batch run ----

std::string WizardModel::baseFolder() const {
    return s_.ebedir.empty() ? s_.edbordner : s_.ebedir;
}

BatchSettings WizardModel::runSettings() const {
    BatchSettings settings;
    settings.sourceFolder = s_.dirlabel;
    settings.baseFolder = baseFolder();
    settings.layout = s_.RadioGroup1 == 1 ? TargetLayout::PerArchive : TargetLayout::Base;
    settings.folderNames = s_.CheckBox2;
    settings.overwrite = s_.CheckBox3;
    return settings;
}

std::vector<BatchItem> WizardModel::tickedItems() const {
    std::vector<BatchItem> ticked;
    for (std::size_t i = 0; i < s_.CheckListBox1.size() && i < items_.size(); ++i)
        if (s_.CheckListBox1[i].ticked)
            ticked.push_back(items_[i]);
    return ticked;
}

void WizardModel::Button2Click() {
    extract();
}

void WizardModel::extract() {
    // A run started from within a run would reset the first one's state.
    if (s_.running)
        return;
    s_.running = true;
    s_.ecbtn.enabled = true;
    s_.extractcancelled = false;
    s_.resultlist.clear();
    s_.savereportbtn.enabled = false;
    lastResult_ = BatchResult{};
    const std::string base = baseFolder();
    std::string escaped;
    try {
        s_.zipcount = getfcount();
        s_.ProgressBar2.maximum = s_.zipcount;
        changed();
        RunObserver observer(*this);
        BatchExtractor extractor(archiver_, observer);
        lastResult_ = extractor.run(runSettings(), tickedItems());
    } catch (const std::exception& error) {
        escaped = error.what();
    } catch (...) {
        escaped = wt::kUnknownRunError;
    }
    closeRun(base, !escaped.empty());
    if (!escaped.empty())
        toolkit_.showMessage(escaped);
}

void WizardModel::archiveStarting(int number, const ArchiveResult& archive) {
    s_.Label3 = "Zip-Datei " + std::to_string(number) + " von " + std::to_string(s_.zipcount) +
                " bearbeitet";
    s_.zipnamelabel = shortenpath(archive.name, zipnameMeasure_, kZipnameWidth);
    s_.ProgressBar2.position = std::min<std::int64_t>(number, s_.ProgressBar2.maximum);
    changed();
}

void WizardModel::closeRun(const std::string& base, bool broken) {
    s_.zurueckbtn.enabled = true;
    s_.weiterbtn.enabled = true;
    s_.weiterbtn.caption = wt::weiterbtnClose;
    s_.zurueckbtn.caption = wt::zurueckbtnRestart;
    closingText(base, broken);
    fillResultList();
    s_.savereportbtn.enabled = !lastResult_.archives.empty();
    pWeiter();
    s_.running = false;
    changed();
}

// The closing text keeps its wording, but says success only when every
// archive was unpacked and something was written.
void WizardModel::closingText(const std::string& base, bool broken) {
    const std::string target = "\"" + trailingbackslash(base, true) + "\"";
    const BatchResult& r = lastResult_;
    const int failed = r.count(ArchiveState::Failed) + r.count(ArchiveState::Stopped);
    s_.pageCaptions[kDonePage] = wt::kDoneCaption;
    if (s_.extractcancelled) {
        s_.pageCaptions[kDonePage] = wt::kStoppedCaption;
        s_.textlabel5 = wt::kStoppedText;
    } else if (broken) {
        s_.pageCaptions[kDonePage] = wt::kStoppedCaption;
        s_.textlabel5 = wt::kBrokenText;
    } else if (failed > 0) {
        s_.textlabel5 = "Beim Entpacken sind Fehler aufgetreten: " + std::to_string(failed) +
                        " von " + std::to_string(r.archives.size()) +
                        " Zip-Dateien konnten nicht in das Verzeichnis " + target +
                        " entpackt werden.";
    } else if (r.nothingWritten()) {
        s_.textlabel5 = "In das Verzeichnis " + target +
                        " wurden keine Dateien geschrieben: " + std::to_string(r.kept()) +
                        " vorhandene Dateien wurden behalten (Überschreiben ist aus).";
    } else {
        s_.textlabel5 = "Die Dateien erfolgreich in das Verzeichnis " + target + " entpackt.";
    }
}

void WizardModel::fillResultList() {
    for (const ArchiveResult& archive : lastResult_.archives) {
        BatchResult one;
        one.archives = {archive};
        std::string details = batchReportText(one);
        details = details.substr(details.find("\n\n") + 2);  // the archive's own block
        s_.resultlist.push_back(ResultRow{archive.name, stateText(archive.state),
                                          archiveCounts(archive), archive.firstReason(), details,
                                          archive.state == ArchiveState::Failed});
    }
}

bool WizardModel::saveReport(const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << batchReportText(lastResult_);
    out.close();
    if (out)
        return true;
    toolkit_.showMessage(wt::kReportNotSaved + file);
    return false;
}

void WizardModel::abbrechen() {
    if (toolkit_.askYesNo(wt::kReallyStopRun) && !s_.extractcancelled) {
        s_.ecbtn.enabled = false;
        s_.extractcancelled = true;
        changed();
    }
}

void WizardModel::updateByteLabel() {
    s_.Label7 = std::to_string(s_.ProgressBar3.position) + " von " +
                std::to_string(s_.ProgressBar3.maximum) + " Bytes entpackt";
}

void WizardModel::Archiver1Progress(ProgressType kind, const std::string& filename,
                                    std::int64_t fileSize) {
    if (s_.extractcancelled)
        return;
    ProgressState& bar = s_.ProgressBar3;
    switch (kind) {
        case ProgressType::FileStarted:
            s_.filenamelabel = filename;
            break;
        case ProgressType::BytesDone:
            // Held at the maximum, so the label never shows more than the total.
            bar.position +=
                std::min(std::max<std::int64_t>(fileSize, 0), bar.maximum - bar.position);
            updateByteLabel();
            break;
        case ProgressType::ByteTotalKnown:
            bar.maximum = std::max<std::int64_t>(fileSize, 0);
            bar.position = 0;
            updateByteLabel();
            break;
        case ProgressType::BatchFinished:
        case ProgressType::FileCountKnown:
            return;
    }
    changed();
}
