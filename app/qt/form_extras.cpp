// The wizard window's added controls: see form_extras.h.
#include "app/qt/form_extras.h"

#include <QAction>
#include <QButtonGroup>
#include <QCompleter>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>

#include "app/qt/advanced_dialog.h"

namespace {

// Adds controls to an already built wizard window and connects them to the model. The constructor
// finds the existing pages and fields by object name and places the new widgets among them, so
// those names must be present in the form. attach then supplies the model, which the button
// handlers and the drop filter work on. From there data runs in two directions: refresh copies the
// wizard state into the widgets, while clicks and drops call the model. The new widgets belong to
// the form's widget tree, whereas the dialogs and the settings memory belong to this object and
// are only lent to the model.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

QLabel* plainLabel(QWidget* parent, const char* name, QRect geometry) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

// A small downward chevron for the history buttons inside the folder fields.
QIcon historyIcon() {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 78, 86), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF chevron[] = {{2.5, 4.5}, {6.0, 8.0}, {9.5, 4.5}};
    painter.drawPolyline(chevron, 3);
    return QIcon(picture);
}

// Gives the dropped paths, or nothing at all if a single URL is not a local file, so a mixed drop
// is refused as a whole.
std::vector<std::string> localPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        QString path = url.toLocalFile();
        // "/data/zips/" becomes "/data/zips", while the length check keeps the root folder "/"
        // intact.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        paths.push_back(path.toStdString());
    }
    return paths;
}

}  // namespace

FormExtras::FormExtras(QWidget& form, const std::string& program)
    : form_(form), dialogs_(&form), memory_(std::make_unique<SettingsMemory>(program)) {
    // The opener is a replaceable function, so a caller can put in another one and no file manager
    // is started.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    buildFilesPage();
    buildOptionsPage();
    buildStatusPage();
    buildDonePage();
    buildHistory(source_, "edbordner", "edbordnerhistory");
    buildHistory(base_, "ebedir", "ebedirhistory");
}

// Has to run before the user can reach the buttons, since their handlers go through model_. It
// also installs the event filter, without which drops on the window would not arrive here.
void FormExtras::attach(WizardModel& model) {
    model_ = &model;
    form_.setAcceptDrops(true);
    form_.installEventFilter(this);
    model_->setDialogs(&dialogs_);
    model_->setMemory(memory_.get());
}

// The model holds plain pointers to the dialogs and the memory, which end with this object, so
// they are withdrawn here. An attached model must therefore still exist at this point.
FormExtras::~FormExtras() {
    if (model_ != nullptr) {
        model_->setDialogs(nullptr);
        model_->setMemory(nullptr);
    }
}

QWidget* FormExtras::page(const char* name) const {
    return form_.findChild<QWidget*>(QLatin1String(name));
}

// The count goes under the list, which gives up the room for it.
void FormExtras::buildFilesPage() {
    QWidget* files = page("TabSheet1");
    auto* list = files->findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
    list->resize(list->width(), 168);
    selectedlabel = plainLabel(files, "selectedlabel", QRect(8, 246, 391, 16));
}

// The third layout joins RadioGroup1 (its items a little closer together,
// the group ending above CheckBox2); the two buttons go under CheckBox3.
void FormExtras::buildOptionsPage() {
    QWidget* options = page("TabSheet3");
    auto* group = options->findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
    auto* items = group->findChild<QButtonGroup*>();
    group->resize(group->width(), 80);
    // The two existing items move to y = 18 and 38. The third follows at 58 and ends at 78, just
    // inside the group's new height of 80.
    for (int i = 0; i < 2; ++i)
        items->button(i)->setGeometry(12, 18 + i * 20, 360, 20);
    smartradio = new QRadioButton(tr("BaseDir/Zipname/ nur wenn nötig"), group);
    smartradio->setObjectName(QStringLiteral("smartradio"));
    smartradio->setGeometry(12, 58, 360, 20);
    smartradio->setToolTip(
        tr("Ein eigener Ordner nur für Zip-Dateien, die nicht schon genau einen Ordner oder eine "
           "Datei enthalten"));
    // Id 2 continues the ids 0 and 1 used in the loop above. Joining the button group also makes
    // the third choice exclusive with the other two.
    items->addButton(smartradio, 2);

    advancedbtn = button(options, "advancedbtn", tr("Erweitert…"), QRect(8, 246, 120, 25));
    previewbtn = button(options, "previewbtn", tr("Vorschau…"), QRect(136, 246, 120, 25));
    connect(advancedbtn, &QPushButton::clicked, this, [this] { advancedbtnClick(); });
    connect(previewbtn, &QPushButton::clicked, this, [this] { model_->previewbtnClick(); });
}

void FormExtras::buildStatusPage() {
    ratelabel = plainLabel(page("TabSheet4"), "ratelabel", QRect(8, 199, 391, 16));
}

void FormExtras::buildDonePage() {
    opentargetbtn = button(page("TabSheet5"), "opentargetbtn", tr("Zielordner öffnen"),
                           QRect(154, 270, 130, 25));
    // Stays disabled until refresh sees a target folder in the state.
    opentargetbtn->setEnabled(false);
    connect(opentargetbtn, &QPushButton::clicked, this, [this] { opentargetbtnClick(); });
}

// Equips one folder field with two views of the same history, a menu behind an icon in the field
// and completion while typing. Both start empty and are filled by refreshHistory.
void FormExtras::buildHistory(History& history, const char* editName, const char* buttonName) {
    history.edit = form_.findChild<QLineEdit*>(QLatin1String(editName));
    history.button = history.edit->addAction(historyIcon(), QLineEdit::TrailingPosition);
    history.button->setObjectName(QLatin1String(buttonName));
    history.button->setToolTip(tr("Zuletzt benutzte Ordner"));
    // Hidden while there is no history, since the menu would open empty.
    history.button->setVisible(false);
    history.menu = new QMenu(history.edit);
    history.menu->setObjectName(QLatin1String(buttonName) + QStringLiteral("menu"));
    QLineEdit* edit = history.edit;
    QMenu* menu = history.menu;
    // The menu opens at the field's lower left corner, converted to screen coordinates as popup
    // expects.
    connect(history.button, &QAction::triggered, this,
            [edit, menu] { menu->popup(edit->mapToGlobal(edit->rect().bottomLeft())); });
    history.completions = new QStringListModel(history.edit);
    auto* completer = new QCompleter(history.completions, history.edit);
    // File names here differ by case, so "/Data" must not be offered for "/data".
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    history.edit->setCompleter(completer);
}

void FormExtras::refreshHistory(History& history, const std::vector<std::string>& folders) {
    // refresh hands over the full list each time. Stopping when it is unchanged avoids rebuilding
    // a menu that may be open and resetting the completions during typing.
    if (history.shown == folders)
        return;
    history.shown = folders;
    QStringList list;
    // Clearing deletes the menu's own actions, and their connections go with them, so old entries
    // do not pile up.
    history.menu->clear();
    QLineEdit* edit = history.edit;
    for (const std::string& folder : folders) {
        list << qs(folder);
        QAction* pick = history.menu->addAction(qs(folder));
        // The folder is captured by value because the list it comes from can change before the
        // entry is picked.
        connect(pick, &QAction::triggered, edit, [edit, folder] { edit->setText(qs(folder)); });
    }
    history.completions->setStringList(list);
    history.button->setVisible(!folders.empty());
}

// Copies the state into the added widgets and changes nothing in the model. It can be called as
// often as the state changes.
void FormExtras::refresh(const WizardState& s) {
    selectedlabel->setText(qs(s.selectedCounter));
    ratelabel->setText(qs(s.rateText));
    opentargetbtn->setEnabled(!s.targetFolder.empty());
    opentargetbtn->setToolTip(qs(s.targetFolder));
    refreshHistory(source_, s.sourceHistory);
    refreshHistory(base_, s.baseHistory);
}

void FormExtras::advancedbtnClick() {
    // The dialog starts from the model's current options. They are replaced only after OK, so
    // Cancel leaves them as they were.
    AdvancedDialog dialog(model_->state().options, &form_);
    if (dialogs_.show(dialog) == QDialog::Accepted)
        model_->setOptions(dialog.options());
}

void FormExtras::opentargetbtnClick() {
    const std::string& folder = model_->state().targetFolder;
    // The button's enabled state dates from the last refresh, so the folder is checked again at
    // the click.
    if (folder.empty())
        return;
    // Through the desktop's file manager, never a shell.
    if (!openUrl(QUrl::fromLocalFile(qs(folder))))
        QMessageBox::warning(&form_, form_.windowTitle(),
                             tr("Der Ordner „%1“ kann nicht geöffnet werden.").arg(qs(folder)));
}

// Folders and archives dropped on the window, on page 0.
bool FormExtras::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes the event on to the window's normal handling. Only an accepted drag
    // or drop is consumed here.
    if (watched != &form_ || model_ == nullptr)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves the two
        // types.
        auto* drag = static_cast<QDropEvent*>(event);
        const WizardState& s = model_->state();
        // Accepting only on the folder page, with no run going on and with usable paths, lets the
        // cursor show during the drag whether a drop will be taken.
        if (s.page == WizardModel::kFolderPage && !s.running &&
            !localPaths(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drop itself is judged by openPaths, whose result decides whether it is accepted. The
        // list can be empty here, for example when one of the URLs is not local.
        if (model_->openPaths(localPaths(drop->mimeData()))) {
            drop->acceptProposedAction();
            return true;
        }
    }
    return false;
}
