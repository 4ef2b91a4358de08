// The wizard window's controls beyond the specified ones, added to its pages
// without moving those: the count under the archive list, the third target
// layout, "Erweitert…" and "Vorschau…", the folder histories, the progress
// line, "Zielordner öffnen", the result icons, and folders dropped on the
// window. It finds the pages and fields by their object names, renders the
// model's state into its own controls and forwards their input.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/qt/qt_wizard_dialogs.h"
#include "app/wizard.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QWidget;

class FormExtras : public QObject {
    Q_OBJECT
  public:
    // Builds the controls on the form's pages (before the window's layout
    // is scaled, so they scale with it); `program` names the per-user key
    // the choices are kept under.
    FormExtras(QWidget& form, const std::string& program);
    // Connects them to the model and gives it the dialogs and the memory.
    void attach(WizardModel& model);
    ~FormExtras() override;

    void refresh(const WizardState& s);

    QtWizardDialogs& dialogs() { return dialogs_; }
    // Opens the target folder in the desktop's file manager; tests replace it.
    std::function<bool(const QUrl&)> openUrl;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct History {
        QLineEdit* edit = nullptr;
        QAction* button = nullptr;
        QMenu* menu = nullptr;
        QStringListModel* completions = nullptr;
        std::vector<std::string> shown;
    };

    QWidget* page(const char* name) const;
    void buildFilesPage();
    void buildOptionsPage();
    void buildStatusPage();
    void buildDonePage();
    void buildHistory(History& history, const char* editName, const char* buttonName);
    void refreshHistory(History& history, const std::vector<std::string>& folders);
    void refreshResultIcons(const WizardState& s);
    void advancedbtnClick();
    void opentargetbtnClick();

    QWidget& form_;
    WizardModel* model_ = nullptr;
    QtWizardDialogs dialogs_;
    std::unique_ptr<WizardMemory> memory_;

    QLabel* selectedlabel = nullptr;
    QRadioButton* smartradio = nullptr;
    QPushButton* advancedbtn = nullptr;
    QPushButton* previewbtn = nullptr;
    QLabel* ratelabel = nullptr;
    QPushButton* opentargetbtn = nullptr;
    History source_;
    History base_;
    int iconRows_ = -1;
};
