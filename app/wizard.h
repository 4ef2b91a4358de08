// The wizard as a model: five pages, every control's text and state, the page
// checks, the archive list and the batch run. A view renders WizardState and
// forwards the user's input; the model talks to the world only through the
// toolkit, archiver and about interfaces, so it runs without any GUI.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/about_port.h"
#include "app/run_rate.h"
#include "app/shortenpath.h"
#include "app/wizard_dialogs.h"
#include "app/wizard_options.h"
#include "app/wizard_texts.h"
#include "batch/archive_set.h"
#include "batch/batch_run.h"
#include "platform/toolkit.h"

// A button's caption and state.
struct ButtonState {
    std::string caption;
    bool enabled = true;
    bool bold = false;
    bool visible = true;
};

// A progress bar; 64-bit so byte totals over 2 GiB are not cut.
struct ProgressState {
    std::int64_t maximum = 100;
    std::int64_t position = 0;
};

// One line of the archive list: the path relative to the source folder
// (for a set, the part it is read from); `label` is what the list shows
// ("backup (6 Teile)" for a set), `tooltip` names it with its size.
struct ArchiveEntry {
    std::string text;
    bool ticked = true;
    std::string label = text;
    std::uint64_t size = 0;
    std::string tooltip;
};

// One row of page 4's result list: an archive, its state, its counts and
// the first reason; `details` holds every report, shown when it is selected.
struct ResultRow {
    std::string name;
    std::string state;
    std::string counts;
    std::string reason;
    std::string details;
    bool failed = false;
    ArchiveState status = ArchiveState::Unpacked;
};

// Everything the view shows, named by meaning; the view shows each field in
// the control named in docs/ARCHITECTURE.md ("Names in the wizard"). Fixed
// captions are in wizard_texts.h.
struct WizardState {
    int page = 0;
    std::string windowCaption;
    std::string title;
    std::array<std::string, 5> pageCaptions;

    // Page 0.
    std::string sourceFolder;
    bool includeSubfolders = false;
    // Page 1.
    std::string listedFolder;
    std::vector<ArchiveEntry> archives;
    std::string selectedCounter;  // "12 von 500 markiert, 1,4 GB"
    // Page 2.
    std::string baseFolder;
    int targetLayout = 1;
    bool useFolderNames = true;
    bool overwrite = false;  // the same as options.conflict == Overwrite
    WizardOptions options;
    // The last folders used, newest first.
    std::vector<std::string> sourceHistory;
    std::vector<std::string> baseHistory;
    // Page 3.
    std::string archiveCounter = wizardtext::Label3Start;
    std::string archiveName;
    ProgressState archiveProgress;
    std::string byteCounter = wizardtext::Label7Start;
    std::string fileName;
    ProgressState byteProgress;
    std::string rateText;  // "37 % · 45,2 MB/s · noch 1:12"
    ButtonState stopButton{wizardtext::ecbtn};
    // A second run inside the first would reset the first one's state, so
    // this button is never shown and extract() refuses to nest.
    ButtonState secondRunButton{wizardtext::Button2, true, false, false};
    // Page 4.
    std::string closingText;
    std::vector<ResultRow> results;
    ButtonState saveReportButton{wizardtext::savereportbtn, false};
    std::string targetFolder;  // the last run's base folder, when it exists ("Zielordner öffnen")
    // Bottom band.
    ButtonState infoButton{wizardtext::infobtn, false};
    ButtonState backButton{wizardtext::zurueckbtn, false};
    ButtonState nextButton{wizardtext::weiterbtn};
    ButtonState cancelButton{wizardtext::cancelbtn};

    // The run.
    bool extractcancelled = false;
    std::int32_t zipcount = 0;
    bool running = false;
};

// What the model asks of its view.
class WizardView {
  public:
    virtual ~WizardView() = default;
    // The state changed: show it. Called at every change during a run too.
    virtual void refresh() = 0;
    // Close the window, which ends the program.
    virtual void closeWindow() = 0;
};

class WizardModel {
  public:
    static constexpr int kZipnameWidth = 345;
    enum Page { kFolderPage = 0, kFilesPage, kOptionsPage, kStatusPage, kDonePage, kPageCount };

    // `zipnameMeasure` measures texts in zipnamelabel's font.
    WizardModel(Toolkit& toolkit, BatchArchiver& archiver, AboutPort& about,
                const TextMeasure& zipnameMeasure);
    ~WizardModel();

    const WizardState& state() const { return s_; }
    void setView(WizardView* view) { view_ = view; }

    // Window events.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // The window's close command: true when the window may close now. During
    // a run it asks first; on Yes the archive being unpacked is cancelled,
    // the rest are skipped and the window closes as soon as the run ends.
    bool FormCloseQuery();

    // Clicks.
    void weiterbtnClick();
    void zurueckbtnClick();
    void cancelbtnClick();
    void markallbtnclick();
    void nomarkbtnclick();
    void markinvertbtnclick();
    void searchbtn1click();
    void searchbtn2click();
    void abbrechen();
    void Button2Click();
    void infobtnClick();

    // Input the view forwards as the user edits.
    void setSourceFolder(const std::string& text);
    void setBaseFolder(const std::string& text);
    void setIncludeSubfolders(bool ticked);
    void setUseFolderNames(bool ticked);
    void setOverwrite(bool ticked);
    void setTargetLayout(int index);
    void setTick(std::size_t entry, bool ticked);
    void setOptions(const WizardOptions& options);

    // Folders or archives dropped on the window or named on the command
    // line (relative ones to the current folder): the folder (of the
    // archives) fills the source folder, and only the named archives are
    // ticked when the list is built. Taken on page 0 only; false when
    // nothing was taken.
    bool openPaths(const std::vector<std::string>& paths);

    // "Vorschau…": where each ticked archive would land.
    void previewbtnClick();

    // Where the model asks its questions and keeps its choices; both may be
    // left unset (no questions, nothing remembered). The memory is read at once.
    void setDialogs(WizardDialogs* dialogs) { dialogs_ = dialogs; }
    void setMemory(WizardMemory* memory);
    // Milliseconds of a steady clock, for the progress line and the redraw pace.
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    // The run's questions, as the batch core asks them through its observer.
    // A password the user wants reused is tried on the rest of the run's
    // archives too, and wiped with every other one when the run ends.
    std::optional<std::string> passwordRequested(const ArchiveResult& archive, int attempt);
    ConflictAnswer conflictQuestion(const ArchiveResult& archive, const std::string& path);
    // The passwords the run going on tries besides the archive's own answer.
    const std::vector<std::string>& runPasswords() const { return runSettings_.passwords; }

    // The archive list.
    void showfiles();
    int howmanyselected() const;
    int getfcount() const;

    // The batch run and its progress handler.
    void extract();
    void Archiver1Progress(ProgressType kind, const std::string& filename, std::int64_t fileSize);

    // The last run's results, and its report written to `file` (plain
    // UTF-8); a failure is told in a box and answered false.
    const BatchResult& lastResult() const { return lastResult_; }
    bool saveReport(const std::string& file);

  private:
    void pWeiter();
    void pZurueck();
    void pCaptionUpdate();
    void changed();

    void leaveFolderPage();
    void leaveFilesPage();
    void startRun();
    void restart();

    class RunObserver;
    std::string runBaseFolder() const;
    BatchSettings runSettings() const;
    std::vector<BatchItem> tickedItems() const;
    void archiveStarting(int number, const ArchiveResult& archive);
    void closeRun(const std::string& base, bool broken);
    void closingText(const std::string& base, bool broken);
    static std::string testClosingText(const BatchResult& result, int failed);
    void fillResultList();
    void updateByteLabel();
    void progressChanged(bool force);
    void updateSelection();
    void remember();
    void wipePasswords();
    std::int64_t now() const;

    Toolkit& toolkit_;
    BatchArchiver& archiver_;
    AboutPort& about_;
    const TextMeasure& zipnameMeasure_;
    WizardView* view_ = nullptr;
    WizardState s_;
    std::vector<BatchItem> items_;  // one per entry of CheckListBox1
    BatchResult lastResult_;
    bool quitAfterRun_ = false;  // the window was closed during the run

    WizardDialogs* dialogs_ = nullptr;
    WizardMemory* memory_ = nullptr;
    std::function<std::int64_t()> clock_;
    std::set<std::string> preselected_;  // archives to tick at the next showfiles
    BatchSettings runSettings_;          // of the run going on; passwords grow in it
    RunRate rate_;
    RefreshThrottle throttle_{kRefreshIntervalMs};

  public:
    // At most 30 redraws a second while a run goes on.
    static constexpr std::int64_t kRefreshIntervalMs = 33;
};
