// Tmainform: the wizard's Qt window. It builds the five pages with every
// control named as the model names it, renders the model's state and forwards
// clicks and edits to it; the window's position is kept per user.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/qt/form_extras.h"
#include "app/qt/qt_toolkit.h"
#include "app/wizard.h"
#include "support/windowplacement.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class Tmainform : public QWidget, public WizardView, public WindowPlacement {
  public:
    // The window asks `toolkit` for every box; `archiver` unpacks through
    // the batch core, `about` is the optional about box. All three must
    // outlive the window.
    Tmainform(Toolkit& toolkit, BatchArchiver& archiver, AboutPort& about,
              QWidget* parent = nullptr);
    ~Tmainform() override;

    WizardModel& model() { return *model_; }
    // The controls added to the specified pages, and their dialogs.
    FormExtras& extras() { return *extras_; }

    // Asks where "Protokoll speichern…" writes the report; empty cancels.
    // A file dialog by default; tests put their own answer here.
    std::function<std::string()> reportFileChooser;

    // WizardView.
    void refresh() override;
    void closeWindow() override;

    // WindowPlacement: the frame's position and the client size.
    int left() const override { return x(); }
    int top() const override { return y(); }
    int width() const override { return QWidget::width(); }
    int height() const override { return QWidget::height(); }
    WindowState state() const override;
    void setLeft(int left) override { move(left, y()); }
    void setTop(int top) override { move(x(), top); }
    void setWidth(int) override {}   // the window has a fixed size
    void setHeight(int) override {}  // the window has a fixed size
    void setState(WindowState state) override;

    static constexpr int kClientWidth = 469;
    static constexpr int kClientHeight = 379;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildBands();
    void buildFolderPage(QWidget* page);
    void buildFilesPage(QWidget* page);
    void buildOptionsPage(QWidget* page);
    void buildStatusPage(QWidget* page);
    void buildDonePage(QWidget* page);
    QWidget* addPage(const char* name, int index);
    void connectInput();

    void refreshPages(const WizardState& s);
    void refreshList(const WizardState& s);
    void refreshRun(const WizardState& s);
    void refreshButtons(const WizardState& s);
    void refreshResults(const WizardState& s);
    void savereportbtnClick();
    void restorePlacement();
    void storePlacement();
    void settleFramePosition();

    Toolkit& toolkit_;
    QtTextMeasure zipnameMeasure_;
    std::unique_ptr<WizardModel> model_;
    std::unique_ptr<FormExtras> extras_;
    bool shownOnce_ = false;
    // The stored frame position, until the window manager's frame is known
    // and the window can be put there exactly (settleFramePosition).
    std::optional<QPoint> settleFrameAt_;
    bool refreshing_ = false;

    QLabel* titlelabel = nullptr;
    QFrame* imageFrame = nullptr;
    QLabel* Image1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QLabel* textlabels[4] = {};
    // Page 0.
    QLineEdit* edbordner = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // Page 1.
    QLabel* dirlabel = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    // Page 2.
    QLineEdit* ebedir = nullptr;
    QButtonGroup* radioItems = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    // Page 3.
    QLabel* Label3 = nullptr;
    QLabel* zipnamelabel = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* filenamelabel = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QPushButton* ecbtn = nullptr;
    QPushButton* Button2 = nullptr;
    // Page 4.
    QLabel* textlabel5 = nullptr;
    QTreeWidget* resultlist = nullptr;
    QPlainTextEdit* resultdetails = nullptr;
    QPushButton* savereportbtn = nullptr;
    // Bottom band.
    QPushButton* infobtn = nullptr;
    QPushButton* zurueckbtn = nullptr;
    QPushButton* weiterbtn = nullptr;
    QPushButton* cancelbtn = nullptr;
};
