// Tmainform: builds the wizard window, renders the model, forwards input.
#include "app/qt/mainform.h"

#include "app/qt/qt_language.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <exception>

#include "app/qt/layout_scale.h"
#include "app/qt/side_picture.h"
#include "app/qt/state_icons.h"
#include "support/csetting.h"

namespace wt = wizardtext;

namespace {

// All sizes here are unscaled design pixels. The constructor builds with them first and lets
// scaleLayout enlarge the result, so a new control must be placed in the same units. Page contents
// keep 8 pixels free on both sides: 8 + 391 + 8 = 407.
constexpr int kTitleBand = 38;
constexpr int kTitleCharacterHeight = 32;
constexpr int kSideBand = 60;
constexpr int kBottomBand = 37;
constexpr int kPageWidth = 407;
constexpr int kPageHeight = 300;
constexpr int kDesignedLeft = 274;
constexpr int kDesignedTop = 333;

// Converts from UTF-8; the input handlers go back with toStdString, which is UTF-8 as well, so the
// model sees one encoding throughout.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Returns the widget with its concrete type, so creation and naming fit in one expression. The
// object names are more than labels for debugging: FormExtras looks up pages and fields by them,
// so renaming one here means renaming it there.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every label shows its text as it is: names of files and folders may
// contain anything, "<h1>" included.
QLabel* label(QWidget* parent, const char* name, const std::string& text, QRect geometry) {
    QLabel* l = named(new QLabel(qs(text), parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

// Auto-default is switched off so that focus does not change which button is drawn as the default;
// what Enter does is decided in keyPressEvent.
QPushButton* button(QWidget* parent, const char* name, const std::string& caption, QRect geometry) {
    QPushButton* b = named(new QPushButton(qs(caption), parent), name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const std::string& caption, QRect geometry) {
    QCheckBox* c = named(new QCheckBox(qs(caption), parent), name);
    c->setGeometry(geometry);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect geometry) {
    QLineEdit* e = named(new QLineEdit(parent), name);
    e->setGeometry(geometry);
    return e;
}

QFrame* loweredPanel(QWidget* parent, QRect geometry) {
    QFrame* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// A bold, word-wrapped text filling a lowered panel.
QLabel* panelText(QWidget* parent, const char* name, const std::string& text, QRect geometry) {
    QFrame* panel = loweredPanel(parent, geometry);
    QLabel* l = label(panel, name, text, QRect(8, 4, geometry.width() - 16, geometry.height() - 8));
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    l->setWordWrap(true);
    return l;
}

QProgressBar* progressBar(QWidget* parent, const char* name, QRect geometry) {
    QProgressBar* bar = named(new QProgressBar(parent), name);
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// QProgressBar counts in int and shows a busy bar for an empty range, so
// large totals are scaled down and an empty total is drawn as an empty bar.
void showProgress(QProgressBar* bar, const ProgressState& state) {
    std::int64_t maximum = state.maximum;
    std::int64_t position = state.position;
    // Halving both values keeps their ratio: a maximum of 6,000,000,000 with position
    // 3,000,000,000 becomes 1,500,000,000 and 750,000,000 after two rounds, which fits an int.
    while (maximum > INT_MAX) {
        maximum >>= 1;
        position >>= 1;
    }
    if (maximum <= 0) {
        maximum = 1;
        position = 0;
    }
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range.
    bar->setRange(0, static_cast<int>(maximum));
    bar->setValue(static_cast<int>(position));
}

// Draws the list's tick boxes with a clear outline: the default style leaves
// an unticked box nearly invisible on the white list.
class TickBoxStyle : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The inset keeps the outline and its antialiased edge within the option's rectangle; a 16
        // pixel square leaves a box of 13. The tick's points are fractions of that box, so it
        // follows the size of the indicator.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(110, 118, 126), 1));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(box, 1.5, 1.5);
        if (option->state & State_On) {
            painter->setPen(QPen(QColor(24, 58, 94), 1.8, Qt::SolidLine, Qt::RoundCap));
            const QPointF tick[] = {
                box.topLeft() + QPointF(box.width() * 0.22, box.height() * 0.52),
                box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.74),
                box.topLeft() + QPointF(box.width() * 0.78, box.height() * 0.28)};
            painter->drawPolyline(tick, 3);
        }
        painter->restore();
    }
};

// A tool tip shows rich text when it looks like HTML; this one never does.
QString plainToolTip(const QString& text) {
    return text.isEmpty() ? text : QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

// QLineEdit::setText moves the cursor to the end and drops the undo history, so a refresh while
// the user is typing in the middle of a path must not set the same text again.
void setTextIfChanged(QLineEdit* edit, const std::string& text) {
    const QString wanted = qs(text);
    if (edit->text() != wanted)
        edit->setText(wanted);
}

// The font is replaced only when its weight differs, since the model's state is rendered again and
// again and a font change makes the button lay itself out anew.
void showButton(QPushButton* b, const ButtonState& state) {
    b->setText(qs(state.caption));
    b->setEnabled(state.enabled);
    b->setVisible(state.visible);
    QFont font = b->font();
    if (font.bold() != state.bold) {
        font.setBold(state.bold);
        b->setFont(font);
    }
}

}  // namespace

Tmainform::Tmainform(Toolkit& toolkit, BatchArchiver& archiver, AboutPort& about, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      toolkit_(toolkit),
      zipnameMeasure_(QFont()) {
    installOwnTexts();  // before the first tr() text of the added controls
    setObjectName(QStringLiteral("mainform"));
    setFixedSize(kClientWidth, kClientHeight);
    move(kDesignedLeft, kDesignedTop);
    buildBands();
    // The added controls are built with the specified ones, so whatever is
    // done to the window's layout afterwards is done to them too.
    extras_ = std::make_unique<FormExtras>(*this, toolkit.applicationTitle());
    // Laid out in pixels for the desktop's usual font size; a larger font
    // makes the whole window grow, so no text is cut.
    const double scale = layoutScale(this);
    scaleLayout(this, scale);
    setFixedSize(scaledSize(QSize(kClientWidth, kClientHeight), scale));
    // Taken after scaleLayout, so the measure uses the font the label finally has.
    zipnameMeasure_.setFont(zipnamelabel->font());
    // Names are shortened to the part of zipnamelabel that lies on its page.
    const int visible = std::min(zipnamelabel->width(), PageControl1->width() - zipnamelabel->x());
    // With a caption 60 pixels wide the label starts at 68 and 407 - 68 = 339 pixels of it are
    // visible, giving 339 / 345 = 0.98. In a window grown by 1.25 these become 509 - 85 = 424,
    // giving 424 / 345 = 1.23.
    zipnameMeasure_.setScale(double(visible) / WizardModel::kZipnameWidth);
    // From here the order matters: the model needs the finished measure, the view and the input
    // handlers need the model, and FormCreate comes last so that whatever it renders or asks for
    // finds the window, the extras and their dialogs in place.
    model_ = std::make_unique<WizardModel>(toolkit, archiver, about, zipnameMeasure_);
    model_->setView(this);
    connectInput();
    extras_->attach(*model_);
    model_->FormCreate();
}

// The view is detached before FormDestroy, so the model's last work cannot render into a window
// that is being destroyed.
Tmainform::~Tmainform() {
    model_->setView(nullptr);
    model_->FormDestroy();
}

// ---- Building the window ----

void Tmainform::buildBands() {
    titlelabel = named(new QLabel(this), "titlelabel");
    titlelabel->setTextFormat(Qt::PlainText);
    titlelabel->setGeometry(0, 0, kClientWidth, kTitleBand);
    // Without automatic filling the band's palette colour would not be painted, because a plain
    // label leaves its background to the parent.
    titlelabel->setAutoFillBackground(true);
    titlelabel->setContentsMargins(12, 0, 0, 0);
    titlelabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette band = titlelabel->palette();
    band.setColor(QPalette::Window, QColor(104, 112, 120));
    band.setColor(QPalette::WindowText, Qt::white);
    titlelabel->setPalette(band);
    QFont titleFont = titlelabel->font();
    // Set in pixels, so scaleLayout enlarges it together with the band; a size in points would be
    // skipped there.
    titleFont.setPixelSize(kTitleCharacterHeight);
    titleFont.setBold(true);
    titlelabel->setFont(titleFont);

    const int middle = kClientHeight - kTitleBand - kBottomBand;
    imageFrame = loweredPanel(this, QRect(3, kTitleBand + 3, kSideBand - 6, middle - 6));
    imageFrame->setAutoFillBackground(true);
    QPalette white = imageFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    imageFrame->setPalette(white);
    Image1 = named(new QLabel(imageFrame), "Image1");
    Image1->setPixmap(makeSidePicture());
    Image1->setAlignment(Qt::AlignCenter);
    // Centres the 50 by 290 picture in its frame: the frame is 60 - 6 = 54 wide, which leaves 2
    // pixels on the left.
    Image1->setGeometry((imageFrame->width() - 50) / 2, (imageFrame->height() - 290) / 2, 50, 290);

    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    PageControl1->setGeometry(kSideBand + 1, kTitleBand + 2, kPageWidth, kPageHeight);
    // The order of these calls fixes each page's index in the stack, and refreshPages selects
    // pages by the model's page number. The number passed to addPage has to match that position,
    // whatever the object names suggest: TabSheet2 is page 0.
    buildFolderPage(addPage("TabSheet2", 0));
    buildFilesPage(addPage("TabSheet1", 1));
    buildOptionsPage(addPage("TabSheet3", 2));
    buildStatusPage(addPage("TabSheet4", 3));
    buildDonePage(addPage("TabSheet5", 4));

    const int y = kClientHeight - kBottomBand + 6;
    infobtn = button(this, "infobtn", wt::infobtn, QRect(8, y, 75, 25));
    zurueckbtn = button(this, "zurueckbtn", wt::zurueckbtn, QRect(226, y, 75, 25));
    weiterbtn = button(this, "weiterbtn", wt::weiterbtn, QRect(305, y, 75, 25));
    cancelbtn = button(this, "cancelbtn", wt::cancelbtn, QRect(386, y, 75, 25));
    // Enter advances (keyPressEvent): drawn as the window's default button.
    weiterbtn->setDefault(true);
}

// The first four pages get an instruction panel across their top, kept in textlabels under the
// page's index. The fifth has none, as buildDonePage places its own closing text there. The window
// title of a page is not displayed by Qt; it only carries the page's caption.
QWidget* Tmainform::addPage(const char* name, int index) {
    QWidget* page = named(new QWidget(PageControl1), name);
    page->setWindowTitle(qs(wt::kPageCaptions[index]));
    PageControl1->addWidget(page);
    if (index < 4) {
        textlabels[index] = panelText(page, ("textlabel" + std::to_string(index + 1)).c_str(),
                                      wt::kInstructions[index], QRect(0, 0, kPageWidth, 44));
    }
    return page;
}

void Tmainform::buildFolderPage(QWidget* page) {
    QLabel* label1 = label(page, "Label1", wt::Label1, QRect(8, 64, 300, 16));
    edbordner = edit(page, "edbordner", QRect(8, 82, 300, 24));
    label1->setBuddy(edbordner);
    QPushButton* search = button(page, "searchbtn1", wt::searchbtn1, QRect(316, 81, 83, 25));
    // The model does not exist yet while the pages are built. The handlers capture the window and
    // read model_ when clicked, so connecting them this early is fine as long as no signal fires
    // before the constructor has created it.
    connect(search, &QPushButton::clicked, this, [this] { model_->searchbtn1click(); });
    CheckBox1 = checkBox(page, "CheckBox1", wt::CheckBox1, QRect(8, 116, 300, 20));
}

void Tmainform::buildFilesPage(QWidget* page) {
    QLabel* label6 = label(page, "Label6", wt::Label6, QRect(8, 54, 48, 16));
    // The folder name starts where the caption really ends, and its width shrinks by the same
    // amount: a caption of 60 pixels puts dirlabel at 68 with 331 pixels, so its right edge stays
    // at 399.
    label6->adjustSize();
    dirlabel =
        label(page, "dirlabel", "", QRect(8 + label6->width(), 54, 391 - label6->width(), 16));
    CheckListBox1 = named(new QListWidget(page), "CheckListBox1");
    CheckListBox1->setGeometry(8, 74, 391, 188);
    auto* ticks = new TickBoxStyle;
    // QWidget::setStyle does not take ownership; making the list the parent lets the style be
    // deleted with it.
    ticks->setParent(CheckListBox1);
    CheckListBox1->setStyle(ticks);
    const char* names[] = {"markallbtn", "nomarkbtn", "markinvertbtn"};
    const wt::Text captions[] = {wt::markallbtn, wt::nomarkbtn, wt::markinvertbtn};
    // Widths after the captions: "Markierung invertieren" is the longest.
    const int widths[] = {110, 121, 150};
    QPushButton* marks[3];
    // The buttons start at 8, 123 and 249, and the last one ends at 399, the right edge of the
    // list above. A wider caption must therefore take its room from another button.
    for (int i = 0, x = 8; i < 3; x += widths[i] + 5, ++i)
        marks[i] = button(page, names[i], captions[i], QRect(x, 268, widths[i], 25));
    connect(marks[0], &QPushButton::clicked, this, [this] { model_->markallbtnclick(); });
    connect(marks[1], &QPushButton::clicked, this, [this] { model_->nomarkbtnclick(); });
    connect(marks[2], &QPushButton::clicked, this, [this] { model_->markinvertbtnclick(); });
}

void Tmainform::buildOptionsPage(QWidget* page) {
    QLabel* label2 = label(page, "Label2", wt::Label2, QRect(8, 56, 300, 16));
    ebedir = edit(page, "ebedir", QRect(8, 74, 300, 24));
    label2->setBuddy(ebedir);
    QPushButton* search = button(page, "searchbtn2", wt::searchbtn2, QRect(316, 73, 83, 25));
    connect(search, &QPushButton::clicked, this, [this] { model_->searchbtn2click(); });

    QGroupBox* group = named(new QGroupBox(qs(wt::RadioGroup1), page), "RadioGroup1");
    group->setGeometry(8, 108, 391, 72);
    // The ids are the model's targetLayout values: refreshPages looks up the button by that number
    // and uses it without a null check. Each layout the model can hold therefore needs a button
    // registered here under its id.
    radioItems = new QButtonGroup(group);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* item = new QRadioButton(qs(wt::kRadioItems[i]), group);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(12, 20 + i * 24, 360, 20);
        radioItems->addButton(item, i);
    }
    CheckBox2 = checkBox(page, "CheckBox2", wt::CheckBox2, QRect(8, 192, 391, 20));
    CheckBox3 = checkBox(page, "CheckBox3", wt::CheckBox3, QRect(8, 216, 391, 20));
}

void Tmainform::buildStatusPage(QWidget* page) {
    Label3 = label(page, "Label3", wt::Label3Start, QRect(8, 56, 391, 16));
    QLabel* label4 = label(page, "Label4", wt::Label4, QRect(8, 78, 52, 16));
    label4->adjustSize();
    // The name follows its caption; where the caption leaves less than the
    // label's 345 pixels on the page, names are shortened to what is visible
    // (the measure's scale, set in the constructor).
    const int zipnameLeft = 8 + label4->width();
    zipnamelabel =
        label(page, "zipnamelabel", "", QRect(zipnameLeft, 78, WizardModel::kZipnameWidth, 16));
    ProgressBar2 = progressBar(page, "ProgressBar2", QRect(8, 100, 391, 16));
    Label7 = label(page, "Label7", wt::Label7Start, QRect(8, 136, 391, 16));
    QLabel* label8 = label(page, "Label8", wt::Label8, QRect(8, 158, 60, 16));
    label8->adjustSize();
    filenamelabel = label(page, "filenamelabel", "",
                          QRect(8 + label8->width(), 158, 391 - label8->width(), 16));
    ProgressBar3 = progressBar(page, "ProgressBar3", QRect(8, 180, 391, 16));
    ecbtn = button(page, "ecbtn", wt::ecbtn, QRect(8, 220, 150, 25));
    Button2 = button(page, "Button2", wt::Button2, QRect(324, 220, 75, 25));
    connect(ecbtn, &QPushButton::clicked, this, [this] { model_->abbrechen(); });
    connect(Button2, &QPushButton::clicked, this, [this] { model_->Button2Click(); });
}

// The closing text above the result list: one row per archive with its
// state, counts and first reason; the selected row's reports below it.
void Tmainform::buildDonePage(QWidget* page) {
    // This panel is filled from closingText on each refresh, so it is empty at first and takes no
    // part in the width measurement.
    textlabel5 = panelText(page, "textlabel5", "", QRect(8, 8, kPageWidth - 16, 64));
    textlabel5->setAlignment(Qt::AlignCenter);
    resultlist = named(new QTreeWidget(page), "resultlist");
    resultlist->setGeometry(8, 78, kPageWidth - 16, 122);
    resultlist->setColumnCount(4);
    resultlist->setHeaderLabels({qs(wt::kResultColumns[0]), qs(wt::kResultColumns[1]),
                                 qs(wt::kResultColumns[2]), qs(wt::kResultColumns[3])});
    resultlist->setRootIsDecorated(false);
    resultlist->setUniformRowHeights(true);
    resultlist->header()->setStretchLastSection(true);
    // The three fixed columns take 300 of the 391 pixels; the reason column stretches over what
    // remains.
    resultlist->setColumnWidth(0, 125);
    resultlist->setColumnWidth(1, 95);
    resultlist->setColumnWidth(2, 80);
    resultdetails = named(new QPlainTextEdit(page), "resultdetails");
    resultdetails->setGeometry(8, 204, kPageWidth - 16, 62);
    resultdetails->setReadOnly(true);
    resultdetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    savereportbtn = button(page, "savereportbtn", wt::savereportbtn, QRect(8, 270, 140, 25));
    connect(savereportbtn, &QPushButton::clicked, this, [this] { savereportbtnClick(); });
    // Rows are added in the order of the results and never sorted here, so the row number is also
    // the index into the model's results. Without a current item the index is -1 and the details
    // are emptied; the upper bound covers moments when the list still shows rows of an earlier,
    // longer result.
    connect(resultlist, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = resultlist->indexOfTopLevelItem(resultlist->currentItem());
        const std::vector<ResultRow>& rows = model_->state().results;
        resultdetails->setPlainText(row >= 0 && row < static_cast<int>(rows.size())
                                        ? qs(rows[static_cast<std::size_t>(row)].details)
                                        : QString());
    });
    // Held in a replaceable function so that the report can be saved without showing the dialog. A
    // cancelled dialog returns an empty string, which savereportbtnClick takes as "do nothing",
    // just as it does when no function is set.
    reportFileChooser = [this] {
        return QFileDialog::getSaveFileName(this, qs(wt::savereportbtn), qs(wt::kReportFileName))
            .toStdString();
    };
}

void Tmainform::savereportbtnClick() {
    const std::string file = reportFileChooser ? reportFileChooser() : std::string();
    if (!file.empty())
        model_->saveReport(file);
}

// Setting a widget's value from refresh emits the same signals as the user's input. The
// refreshing_ check stops those from going back into the model, so each handler added here for a
// value that refresh writes needs it too. The plain button clicks need no check, because refresh
// does not click.
void Tmainform::connectInput() {
    connect(edbordner, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refreshing_)
            model_->setSourceFolder(text.toStdString());
    });
    connect(ebedir, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refreshing_)
            model_->setBaseFolder(text.toStdString());
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_->setIncludeSubfolders(on);
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_->setUseFolderNames(on);
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_->setOverwrite(on);
    });
    // Switching the choice emits this twice, once for the button going off and once for the one
    // going on; only the second names the new layout.
    connect(radioItems, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!refreshing_ && on)
            model_->setTargetLayout(id);
    });
    // itemChanged is emitted for a change to any of an item's data, text and tool tip included,
    // not just for its tick. The list row doubles as the index of the archive in the model.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!refreshing_)
            model_->setTick(static_cast<std::size_t>(CheckListBox1->row(item)),
                            item->checkState() == Qt::Checked);
    });
    connect(infobtn, &QPushButton::clicked, this, [this] { model_->infobtnClick(); });
    connect(zurueckbtn, &QPushButton::clicked, this, [this] { model_->zurueckbtnClick(); });
    connect(weiterbtn, &QPushButton::clicked, this, [this] { model_->weiterbtnClick(); });
    connect(cancelbtn, &QPushButton::clicked, this, [this] { model_->cancelbtnClick(); });
}

// ---- Rendering the model ----

void Tmainform::refresh() {
    const WizardState& s = model_->state();
    refreshing_ = true;
    setWindowTitle(qs(s.windowCaption));
    titlelabel->setText(qs(s.title));
    refreshPages(s);
    refreshList(s);
    refreshRun(s);
    refreshButtons(s);
    refreshResults(s);
    if (extras_)
        extras_->refresh(s);
    refreshing_ = false;
}

void Tmainform::refreshPages(const WizardState& s) {
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setWindowTitle(qs(s.pageCaptions[i]));
    PageControl1->setCurrentIndex(s.page);
    setTextIfChanged(edbordner, s.sourceFolder);
    CheckBox1->setChecked(s.includeSubfolders);
    dirlabel->setText(qs(s.listedFolder));
    setTextIfChanged(ebedir, s.baseFolder);
    // Checking one button unchecks the others through the group, so only the chosen one has to be
    // set.
    radioItems->button(s.targetLayout)->setChecked(true);
    CheckBox2->setChecked(s.useFolderNames);
    CheckBox3->setChecked(s.overwrite);
    textlabel5->setText(qs(s.closingText));
}

void Tmainform::refreshList(const WizardState& s) {
    const std::vector<ArchiveEntry>& entries = s.archives;
    // The list is rebuilt only when the number of labels or one of their texts differs, which
    // keeps the scroll position and the current row when just ticks changed. The comparison ends
    // at the first difference, and differing counts skip it altogether, so entries is not read
    // past its end.
    bool sameTexts = CheckListBox1->count() == static_cast<int>(entries.size());
    for (int i = 0; sameTexts && i < CheckListBox1->count(); ++i)
        sameTexts = CheckListBox1->item(i)->text() == qs(entries[i].label);
    if (!sameTexts) {
        CheckListBox1->clear();
        for (const ArchiveEntry& entry : entries) {
            auto* item = new QListWidgetItem(qs(entry.label), CheckListBox1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setToolTip(qs(entry.tooltip));
        }
    }
    // Runs after a rebuild too: an item shows its box only once it has a check state, and both
    // lists have the same length by now.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(entries[i].ticked ? Qt::Checked : Qt::Unchecked);
}

void Tmainform::refreshRun(const WizardState& s) {
    Label3->setText(qs(s.archiveCounter));
    zipnamelabel->setText(qs(s.archiveName));
    showProgress(ProgressBar2, s.archiveProgress);
    Label7->setText(qs(s.byteCounter));
    filenamelabel->setText(qs(s.fileName));
    showProgress(ProgressBar3, s.byteProgress);
    showButton(ecbtn, s.stopButton);
    showButton(Button2, s.secondRunButton);
}

void Tmainform::refreshButtons(const WizardState& s) {
    showButton(infobtn, s.infoButton);
    showButton(zurueckbtn, s.backButton);
    showButton(weiterbtn, s.nextButton);
    showButton(cancelbtn, s.cancelButton);
}

void Tmainform::refreshResults(const WizardState& s) {
    showButton(savereportbtn, s.saveReportButton);
    // Rows change only at the end of a run; a new run may bring as many.
    bool same = resultlist->topLevelItemCount() == static_cast<int>(s.results.size());
    for (int i = 0; same && i < resultlist->topLevelItemCount(); ++i)
        same = resultlist->topLevelItem(i)->text(0) == qs(s.results[i].name) &&
               resultlist->topLevelItem(i)->text(1) == qs(s.results[i].state);
    if (same)
        return;
    resultlist->clear();
    // Emptied after the list, so that text the row handler may write while the list is being
    // cleared does not remain.
    resultdetails->clear();
    for (const ResultRow& row : s.results) {
        auto* item = new QTreeWidgetItem(
            resultlist, {qs(row.name), qs(row.state), qs(row.counts), qs(row.reason)});
        // The two rightmost columns are the likeliest to be cut off, so their full text is
        // repeated as a tool tip.
        item->setToolTip(2, plainToolTip(qs(row.counts)));
        item->setToolTip(3, plainToolTip(qs(row.reason)));
        item->setIcon(0, stateIcon(row.status));
        if (row.failed)
            item->setForeground(1, QBrush(Qt::darkRed));
    }
}

// Takes the same path as the user's close button, so closeEvent asks the model's FormCloseQuery
// here as well.
void Tmainform::closeWindow() {
    close();
}

// ---- Show, close and placement ----

void Tmainform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the window is hidden and shown; position and FormShow belong
    // to the first one only. The position is restored before FormShow, so anything the model opens
    // there finds the window in place.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    restorePlacement();
    model_->FormShow();
}

// Closing during a run asks first and then waits for the run to stop: the
// model closes the window again when the cancelled archive is cleaned up.
void Tmainform::closeEvent(QCloseEvent* event) {
    if (!model_->FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Reached only when the window really closes, so a refused attempt stores nothing.
    storePlacement();
    event->accept();
}

// Enter is the default button's, Escape the cancel button's (during a run the
// stop button's); a focused push button keeps Enter for itself.
void Tmainform::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier set, which is masked out so that it counts as
    // plain. With Shift, Ctrl or Alt the key goes on to QWidget instead.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // Any focused push button that is enabled takes the key, so Enter on the back button goes
        // back. Otherwise, for example from an edit field, the next button is used. If the target
        // is disabled or hidden, the key is swallowed without effect.
        QPushButton* target = focused != nullptr && focused->isEnabled() ? focused : weiterbtn;
        if (target->isEnabled() && target->isVisible())
            target->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && plain) {
        QPushButton* target = model_->state().running ? ecbtn : cancelbtn;
        if (target->isEnabled() && target->isVisible())
            target->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tmainform::restorePlacement() {
    // An unreadable setting is reported and the start goes on with the position the window already
    // has.
    try {
        SettingsStore store;
        loadplacement(store, *this, toolkit_.applicationTitle(), PlacementMode::PositionOnly);
    } catch (const std::exception& error) {
        toolkit_.showMessage(error.what());
    }
    // A position stored on a screen that is gone would hide the window.
    if (QGuiApplication::screenAt(frameGeometry().center()) == nullptr)
        move(kDesignedLeft, kDesignedTop);
    // Remembers the wanted frame position for settleFramePosition, which can act only once the
    // window manager has added its frame.
    settleFrameAt_ = pos();
}

// Left and Top are the frame's position. Until the window manager has put
// its frame around the window, Qt places the window itself there, and the
// frame lands a title bar higher: stored again at closing, the window would
// creep up at every start. Once the frame is known the window is moved so
// the frame is where it was stored.
void Tmainform::settleFramePosition() {
    // Equal corners of the client area and the frame mean that no decoration is known yet, so the
    // wish is kept for a later event.
    if (!settleFrameAt_ || geometry().topLeft() == frameGeometry().topLeft())
        return;  // nothing to settle, or no frame yet
    const QPoint wanted = *settleFrameAt_;
    // Cleared before moving, because move can deliver events at once and event would otherwise
    // enter this method again. Example: stored at 274, 333 with a title bar of 30 pixels, the
    // frame first lands at 303 and is moved down to 333.
    settleFrameAt_.reset();
    if (frameGeometry().topLeft() != wanted)
        move(wanted);
}

bool Tmainform::event(QEvent* event) {
    // The base class handles the event first, so the geometry compared afterwards is up to date.
    // As soon as the position is settled, this costs one test per event.
    const bool handled = QWidget::event(event);
    if (settleFrameAt_)
        settleFramePosition();
    return handled;
}

// A failure to store is shown but does not keep the window open; closeEvent accepts the event
// afterwards.
void Tmainform::storePlacement() {
    try {
        SettingsStore store;
        saveplacement(store, *this, toolkit_.applicationTitle(), PlacementMode::PositionOnly);
    } catch (const std::exception& error) {
        toolkit_.showMessage(error.what());
    }
}

WindowState Tmainform::state() const {
    // Qt keeps minimised and maximised as separate flags that can both be set, so the minimised
    // state is tested first and wins.
    if (isMinimized())
        return WindowState::Minimised;
    if (isMaximized())
        return WindowState::Maximised;
    return WindowState::Normal;
}

void Tmainform::setState(WindowState state) {
    if (state == WindowState::Minimised)
        showMinimized();
    if (state == WindowState::Normal)
        showNormal();
    // Maximising a fixed-size window would only move it.
}
