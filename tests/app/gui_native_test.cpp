// The wizard window as a desktop program should behave, on the offscreen
// platform and driven by object names: Enter and Escape, accelerators that
// are each taken once, names shown as plain text, a position that stays put
// across starts, closing during a run, the window growing with the font, and
// the texts in German or English.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/about_bridge.h"
#include "app/qt/mainform.h"
#include "app/qt/qt_language.h"
#include "app/qt/wizard_window.h"
#include "support/translation.h"
#include "tests/app/wizard_fakes.h"
#include "translations/catalogues.h"

// Drives a Tmainform by widget object names and by calls to its model, then checks what it shows
// and what the fake toolkit and archiver recorded. NativeTest gives each test its own settings
// files and builds the window in open(), so language, font and stored position must be in place
// before that call. A run happens inside the click that starts it, so anything to be checked or
// done during a run goes into a hook or timer set up beforehand. PrintTo stands in Qt's namespace,
// where GoogleTest finds it by argument type and prints QString values readably in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;

// The texts of the test in `language`, German again afterwards.
class LanguageScope {
  public:
    explicit LanguageScope(Language language) { useLanguage(language); }
    // Goes back to German, not to the language that was set before, so one scope inside another
    // would leave German for the rest of the outer one.
    ~LanguageScope() { useLanguage(Language::German); }
};

class NativeTest : public ::testing::Test {
  protected:
    // The settings paths point into the test's own folder and have to be set before a window is
    // built. The last argument 1 replaces the paths that an earlier test left in the environment.
    void SetUp() override {
        setenv("RAVELBOX_USER_SETTINGS", (root / "user.ini").c_str(), 1);
        setenv("RAVELBOX_MACHINE_SETTINGS", (root / "machine.ini").c_str(), 1);
    }
    void open() {
        // On a second call the new window is built before the old one is destroyed. A test that
        // relies on the stored position therefore closes the old window first.
        form = std::make_unique<Tmainform>(toolkit, archiver, about);
        form->show();
    }
    template <typename T = QWidget>
    T* find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. A wrong name is reported here, and the null pointer still goes back to the caller.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) {
        // Looks for a label without an expectation, since finding none is normal for a button's
        // name. Only the second search, through find(), reports a name that fits neither.
        if (auto* l = form->findChild<QLabel*>(QString::fromLatin1(name)))
            return l->text();
        return find<QAbstractButton>(name)->text();
    }
    // The object names do not follow the page order: page 0 is TabSheet2, then come TabSheet1 and
    // TabSheet3, and TabSheet5 is the page after a run.
    QString page() { return find<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    void touch(const std::string& relative) { folder.file(relative); }
    std::string path(const std::string& relative) const { return (root / relative).string(); }
    void typeSource(const std::string& relative) {
        // Sets the whole path at once, without key events, and does not create the folder. Tests
        // that need the folder call touch() first.
        find<QLineEdit>("edbordner")->setText(QString::fromStdString(path(relative)));
    }
    // The key goes straight to the named widget, whether or not it has the focus.
    void key(const char* name, Qt::Key k) { QTest::keyClick(find(name), k); }

    // Members are initialised in this order: root needs folder, and archiver needs toolkit. The
    // window comes last so that it is destroyed before the fakes declared here.
    TempFolder folder{"ravelbox-native"};
    fs::path root = folder.path();
    FakeToolkit toolkit;
    FakeArchiver archiver{toolkit};
    FakeAbout about;
    std::unique_ptr<Tmainform> form;
};

// ---- Enter and Escape ----

TEST_F(NativeTest, EnterAdvancesFromEveryPageAndEscapeAsksToCancel) {
    touch("src/a.zip");
    open();
    EXPECT_TRUE(find<QPushButton>("weiterbtn")->isDefault());
    typeSource("src");
    key("edbordner", Qt::Key_Return);
    EXPECT_EQ(page(), "TabSheet1");
    key("CheckListBox1", Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(page(), "TabSheet3");
    key("ebedir", Qt::Key_Return);  // "&Fertig": the run
    EXPECT_EQ(page(), "TabSheet5");
    EXPECT_EQ(archiver.runs, 1);

    // Only one answer is queued. Once the list is used up the fake answers Yes, so the first
    // Escape leaves the window open and the second closes it.
    toolkit.answers = {BoxAnswer::No};
    find<QStackedWidget>("PageControl1")->setFocus();
    form->model().zurueckbtnClick();  // "Neustart": page 0, cancel enabled again
    key("edbordner", Qt::Key_Escape);
    ASSERT_EQ(toolkit.texts(), (std::vector<std::string>{"Wollen Sie wirklich abbrechen?"}));
    EXPECT_TRUE(form->isVisible());
    key("edbordner", Qt::Key_Escape);  // Yes this time
    EXPECT_FALSE(form->isVisible());
}

// A focused button takes Enter for itself, so the first key opens the folder chooser and not the
// refusal that the default button would give. The boxes add up over the test, which is why the
// second one is at index 1.
TEST_F(NativeTest, EnterOnAFocusedButtonClicksThatButtonAndARefusalStays) {
    open();
    find<QPushButton>("searchbtn1")->setFocus();
    key("searchbtn1", Qt::Key_Return);
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].kind, FakeToolkit::BoxKind::FolderChooser);
    find<QLineEdit>("edbordner")->setFocus();
    key("edbordner", Qt::Key_Return);  // empty folder: refused, page 0 stays
    ASSERT_EQ(toolkit.boxes.size(), 2u);
    EXPECT_EQ(toolkit.boxes[1].kind, FakeToolkit::BoxKind::Message);
    EXPECT_EQ(toolkit.boxes[1].text, "Kein Ordner angegeben!");
    EXPECT_EQ(page(), "TabSheet2");
}

// Two archives are needed to show the stop: Escape arrives while the first is being worked on, and
// a run count of 1 proves that the second was never started.
TEST_F(NativeTest, EscapeDuringARunAsksToStopIt) {
    touch("src/a.zip");
    touch("src/b.zip");
    open();
    typeSource("src");
    form->model().weiterbtnClick();
    form->model().weiterbtnClick();
    // Has to be set before the third click, which returns only when the run is over. Runs are
    // counted from 0, so the key is sent during the first archive only.
    archiver.onRun = [&](int run) {
        if (run == 0)
            QTest::keyClick(find("ebedir"), Qt::Key_Escape);
    };
    form->model().weiterbtnClick();
    EXPECT_EQ(toolkit.texts(),
              (std::vector<std::string>{"Wollen Sie den Entpackvorgang wirklich abbrechen?"}));
    EXPECT_EQ(archiver.runs, 1);
    EXPECT_EQ(text("textlabel5"), "Sie haben den Entpackvorgang abgebrochen.");
}

// ---- Accelerators ----

// The letter after a single "&", lower case; none for "&&" or no "&".
QChar accelerator(const QString& caption) {
    // Stopping one character early keeps caption[i + 1] in range and makes a trailing "&" count as
    // none. In "A && &B" the "&" at 2 is followed by another, so i skips to 4; the "&" at 5 then
    // gives "b".
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    // A null QChar means that there is no accelerator; pressableAccelerators() tests for it with
    // isNull().
    return {};
}

// Every accelerator the user can press on the page on screen, with its owner.
std::multimap<QChar, QString> pressableAccelerators(const QWidget* form) {
    std::multimap<QChar, QString> keys;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Widgets on the stack's other pages are not visible, so the same letter may be used again
        // on another page. A disabled widget does not react to its letter either.
        if (!w->isVisible() || !w->isEnabled())
            continue;
        QString caption;
        // A label's letter works only if the label has a buddy to pass the focus to, so a label
        // without one adds nothing.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && l->buddy() != nullptr)
            caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        if (const QChar c = accelerator(caption); !c.isNull())
            keys.emplace(c, w->objectName());
    }
    return keys;
}

// Joins the fixture with a language parameter, so that each TEST_P below runs once for each
// language in the list.
class AcceleratorTest : public NativeTest, public ::testing::WithParamInterface<Language> {};

TEST_P(AcceleratorTest, NoPageHasAnAcceleratorTwice) {
    LanguageScope language(GetParam());
    touch("src/a.zip");
    open();
    typeSource("src");
    // The run page is on screen only while the third click is at work, so its letters have to be
    // checked from inside the run. The loop below never sees that page.
    archiver.onRun = [&](int) {
        const auto keys = pressableAccelerators(form.get());
        // Walks over entries, not over distinct letters: if two widgets share "s", both entries
        // fail and the output names both owners.
        for (auto it = keys.begin(); it != keys.end(); ++it)
            EXPECT_EQ(keys.count(it->first), 1u) << "page 3: " << QString(it->first).toStdString()
                                                 << " " << it->second.toStdString();
    };
    // Four checks but three clicks: pages 0, 1 and 2 are checked before their click, and the last
    // step checks the page after the run. The final expectation makes sure that no click was
    // refused on the way.
    for (int step = 0; step < 4; ++step) {
        const auto keys = pressableAccelerators(form.get());
        for (auto it = keys.begin(); it != keys.end(); ++it)
            EXPECT_EQ(keys.count(it->first), 1u)
                << page().toStdString() << ": Alt+" << QString(it->first).toStdString() << " "
                << it->second.toStdString();
        if (step < 3)
            form->model().weiterbtnClick();
    }
    EXPECT_EQ(page(), "TabSheet5");
}

TEST_P(AcceleratorTest, AltSOnPageZeroTicksTheSubfoldersAndAltUSearches) {
    LanguageScope language(GetParam());
    open();
    // Qt hands a window's shortcuts out only while that window is active, so the Alt keys would do
    // nothing without this wait.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The letter is read from the caption, so the test follows the language. Qt's key codes for
    // letters are those of the capitals: "s" becomes "S", which is Qt::Key_S.
    const QChar subdirs = accelerator(text("CheckBox1"));
    // An accelerator presses its button and releases it a moment later.
    QTest::keyClick(form.get(), Qt::Key(subdirs.toUpper().unicode()), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QCheckBox>("CheckBox1")->isChecked(); }));
    const QChar search = accelerator(text("searchbtn1"));
    QTest::keyClick(form.get(), Qt::Key(search.toUpper().unicode()), Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toolkit.boxes.empty(); }));
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].kind, FakeToolkit::BoxKind::FolderChooser);
}

// The language code becomes the end of the test name, so it has to be different for each value.
INSTANTIATE_TEST_SUITE_P(Languages, AcceleratorTest,
                         ::testing::Values(Language::German, Language::English),
                         [](const auto& info) { return languageCode(info.param); });

// ---- Plain text ----

TEST_F(NativeTest, NamesAreShownAsTheyAreNotAsMarkup) {
    // Names cannot hold "/", so the folder and archive tags stay open.
    touch("src/<b>fett/<h1>big.zip");
    open();
    typeSource("src/<b>fett");
    form->model().weiterbtnClick();
    form->model().weiterbtnClick();
    archiver.script = {{ProgressType::FileStarted, "<h1>big</h1>.txt", 0}};
    form->model().weiterbtnClick();
    EXPECT_EQ(text("filenamelabel"), "<h1>big</h1>.txt");
    EXPECT_EQ(text("zipnamelabel"), "<h1>big.zip");
    EXPECT_TRUE(text("dirlabel").endsWith("<b>fett/"));
    EXPECT_TRUE(text("textlabel5").contains("<b>fett/"));
    for (QLabel* label : form->findChildren<QLabel*>()) {
        // Labels that show a picture are left out, as their text format does not matter.
        if (label->pixmap().isNull()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    // A plain-text label is as tall as one line: a heading would be taller.
    const QLabel* name = find<QLabel>("filenamelabel");
    EXPECT_LE(name->sizeHint().height(), QFontMetrics(name->font()).height() + 2);
}

TEST_F(NativeTest, BoxesShowTheirTextPlain) {
    QtToolkit qt("Ravelbox");
    QString format;
    // Must be queued before showMessage(), which returns only when the box is closed. The timer
    // fires in the box's own event loop, and accept() lets the call come back. If no box is found,
    // format stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat() == Qt::PlainText ? "plain" : "other";
        box->accept();
    });
    qt.showMessage("Protokoll kann nicht gespeichert werden: <h1>big</h1>.txt");
    EXPECT_EQ(format, "plain");
}

// ---- Placement ----

int storedTop(const std::string& ini) {
    // Takes the first key ending in "/Top", whatever its group is called. A file without such a
    // key, or no file at all, gives -1, so a result of 0 or more means that a position was stored.
    QSettings settings(QString::fromStdString(ini), QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        if (key.endsWith(QStringLiteral("/Top")))
            return settings.value(key).toInt();
    return -1;
}

// Under a window manager (xcb), the frame comes some time after the window
// is shown; on the offscreen platform there is none.
void waitForFrame(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Without a window manager no frame comes: then the wait just ends.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        (void)QTest::qWaitFor([window] { return window->geometry() != window->frameGeometry(); },
                              2000);
    QApplication::processEvents();
}

// Starts several times because a small error would add up: if the top inside the frame were stored
// but restored as the top of the frame, the window would move down by the title bar at each start.
TEST_F(NativeTest, StoredPositionStaysTheSameAcrossStarts) {
    open();
    form->move(130, 120);
    form->close();
    const int first = storedTop(path("user.ini"));
    EXPECT_EQ(first, form->frameGeometry().top());
    for (int start = 0; start < 3; ++start) {
        open();
        waitForFrame(form.get());
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(130, 120));
        form->close();
        EXPECT_EQ(storedTop(path("user.ini")), first) << "start " << start;
    }
}

// ---- Closing during a run ----

// Records whether the batch core asked the component to cancel.
class CancelRecordingArchiver : public FakeArchiver {
  public:
    using FakeArchiver::FakeArchiver;
    // Counts only requests to cancel; a call with false leaves the count as it is. The call is not
    // passed on to FakeArchiver.
    void SetCancelRequested(bool value) override {
        if (value)
            ++cancels;
    }
    int cancels = 0;
};

class CloseDuringRunTest : public NativeTest {
  protected:
    // Builds the window itself instead of calling open(), so that it gets the recording archiver.
    // It stops on page 2, which lets each test set its answers before the click that starts the
    // run.
    void SetUp() override {
        NativeTest::SetUp();
        for (const char* name : {"src/a.zip", "src/b.zip", "src/c.zip"})
            touch(name);
        form = std::make_unique<Tmainform>(toolkit, cancelling, about);
        form->show();
        typeSource("src");
        form->model().weiterbtnClick();
        form->model().weiterbtnClick();
        cancelling.script = {{ProgressType::ByteTotalKnown, "", 10},
                             {ProgressType::BytesDone, "", 5},
                             {ProgressType::BytesDone, "", 5}};
        int pumps = 0;
        // Set after the two clicks, so they cannot set it off. The counter lives inside the lambda
        // and lets only the first call close the window; otherwise the question would come again
        // at each later call.
        toolkit.onProcessMessages = [this, pumps]() mutable {
            if (++pumps == 1)
                form->close();  // as the frame's close button or Alt+F4 does
        };
    }
    CancelRecordingArchiver cancelling{toolkit};
};

TEST_F(CloseDuringRunTest, YesCancelsTheArchiveSkipsTheRestAndCloses) {
    form->model().weiterbtnClick();
    EXPECT_EQ(toolkit.texts(), (std::vector<std::string>{"Entpacken abbrechen und beenden?"}));
    EXPECT_EQ(cancelling.runs, 1);
    EXPECT_EQ(cancelling.cancels, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_GE(storedTop(path("user.ini")), 0);  // closing stored the position
}

// With No, all three archives run and no cancel request reaches the archiver. The window stays
// open and goes on to the page after the run.
TEST_F(CloseDuringRunTest, NoLetsTheRunGoOn) {
    toolkit.answers = {BoxAnswer::No};
    form->model().weiterbtnClick();
    EXPECT_EQ(cancelling.runs, 3);
    EXPECT_EQ(cancelling.cancels, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), "TabSheet5");
}

// The real engine over a real archive: closing during the first archive
// leaves only complete files and no temporary ones. The archive is large
// enough that the engine, which goes on while the question is shown, is
// still at work when the answer comes.
TEST(WiredCloseDuringRun, LeavesNoPartialFiles) {
    TempFolder folder{"ravelbox-close"};
    const fs::path root = folder.path();
    setenv("RAVELBOX_USER_SETTINGS", (root / "user.ini").c_str(), 1);
    fs::create_directories(root / "src");
    // 200 members of 400,000 bytes, stored without compression, make about 80 MB to copy. The
    // fixed seed gives the same contents each time. It needs python3 on the path, at least 3.9 for
    // randbytes.
    const std::string command =
        "python3 -c \"import sys, zipfile, random\n"
        "r = random.Random(7)\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
        "    for i in range(200):\n"
        "        z.writestr('teil%03d.bin' % i, r.randbytes(400000))\" '" +
        (root / "src/gross.zip").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::unique_ptr<Tmainform> form = CreateWizardWindow();
    form->show();
    form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
        ->setText(QString::fromStdString((root / "src").string()));
    // One timer closes the window once the run is on, another answers the
    // question (a timer does not fire again while its own handler waits).
    bool closing = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The flag is set before close(), because close() waits for the answer to its question.
        // Without it, the timer would try to close the window again on later ticks of the same
        // run.
        if (!closing && form->model().state().page == 3) {
            closing = true;
            form->close();
        }
    });
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(box->text(), "Entpacken abbrechen und beenden?");
            box->button(QMessageBox::Yes)->click();
        }
    });
    // Both timers start before the clicks, since the last click returns only after the run has
    // ended. With an interval of 0 they fire whenever the event loop gets a turn.
    closer.start(0);
    answerer.start(0);
    // Two clicks lead to page 2, where the target folder is entered; the third starts the run.
    auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
    weiter->click();
    weiter->click();
    form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
        ->setText(QString::fromStdString((root / "out").string()));
    weiter->click();
    closer.stop();
    answerer.stop();
    EXPECT_TRUE(closing);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(form->model().lastResult().archives.size(), 1u);
    EXPECT_EQ(form->model().lastResult().archives[0].state, ArchiveState::Stopped);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "out")) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // Each file found must have its final extension and its full size, so a leftover temporary
        // file or a half-written member fails here.
        EXPECT_EQ(entry.path().extension(), ".bin") << entry.path();
        EXPECT_EQ(entry.file_size(), 400000u) << entry.path();
    }
    // Fewer than 200 files shows that the run really was cut short; a complete run would pass the
    // checks above as well.
    EXPECT_LT(files, 200);
}

// ---- Fonts ----

TEST_F(NativeTest, DefaultFontKeepsTheDesignedSizeAndTheTitleBand) {
    open();
    // 469 by 379 is the size at the default font, and the next test measures growth against it.
    EXPECT_EQ(form->size(), QSize(469, 379));
    EXPECT_EQ(find<QLabel>("titlelabel")->font().pixelSize(), 32);
    EXPECT_EQ(find<QLabel>("titlelabel")->height(), 38);
}

TEST_F(NativeTest, ALargerFontGrowsTheWindowSoNoCaptionIsCut) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(large);
    open();
    // The font belongs to the whole application, so it is put back as soon as the window is built;
    // later tests would otherwise start with the large one.
    QApplication::setFont(before);
    EXPECT_GT(form->width(), 469);
    EXPECT_GT(form->height(), 379);
    EXPECT_GT(find<QLabel>("titlelabel")->font().pixelSize(), 32);
    // The label's width must grow in step with the window: 345 of 469 pixels at the default size,
    // so a window 700 wide needs about 515. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(find<QLabel>("zipnamelabel")->width(), 345.0 * form->width() / 469, 1.0);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        QString caption = b->text();
        // The "&" of an accelerator is not drawn, so "&Weiter" is measured as "Weiter".
        caption.remove(QLatin1Char('&'));
        if (caption.isEmpty())
            continue;  // an icon only (the folder fields' history buttons): no text to cut
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), b->width())
            << b->objectName().toStdString();
        EXPECT_LE(QFontMetrics(b->font()).height(), b->height()) << b->objectName().toStdString();
    }
}

// ---- Languages ----

TEST_F(NativeTest, EnglishShowsEnglishTextsAndGermanTheOriginals) {
    struct Case {
        Language language;
        const char* weiter;
        const char* title;
        const char* noFolder;
    };
    for (const Case& c :
         {Case{Language::English, "&Next", "Zip folder", "No folder given!"},
          Case{Language::German, "&Weiter", "Zip-Ordner", "Kein Ordner angegeben!"}}) {
        // Comes before open(), so that the window is built with this language's texts.
        LanguageScope language(c.language);
        open();
        EXPECT_EQ(text("weiterbtn"), QString::fromUtf8(c.weiter));
        EXPECT_EQ(text("titlelabel"), QString::fromUtf8(c.title));
        form->model().weiterbtnClick();
        // The boxes of both rounds add up in the same fake, so only the last text belongs to this
        // round.
        EXPECT_EQ(toolkit.texts().back(), c.noFolder);
        form.reset();
    }
}

TEST_F(NativeTest, EveryEnglishTextIsTranslated) {
    // Each text the window shows at start differs from its German source,
    // except names that are the same in both languages.
    const std::set<QString> same = {"&Info", "Button2", "BaseDir/", "BaseDir/Zipname/ ", "Status"};
    std::map<QString, QString> german;
    open();
    // Takes the captions of buttons that are not visible yet too, as findChildren() goes through
    // all descendants. The object name is the key by which the English window's button is found
    // again.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            german[b->objectName()] = b->text();
    form.reset();
    LanguageScope language(Language::English);
    open();
    for (const auto& [name, text] : german) {
        // Buttons without an object name all share the empty key and cannot be told apart, so they
        // are skipped.
        if (name.isEmpty() || same.count(text) != 0)
            continue;
        auto* b = form->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->text(), text) << name.toStdString();
    }
}

// ---- The about box ----

// The about box's text, shown through the real library and bridge.
QString aboutBoxText(QString* title = nullptr) {
    AboutBridge bridge("", QCoreApplication::applicationDirPath().toStdString(), qApp);
    EXPECT_TRUE(bridge.loadaboutlib());
    QString text;
    // Queued before infobtnClick(), which waits until the box is closed. If no about box appears,
    // text stays empty and the callers' checks for expected words fail.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "aboutbox");
        text = box->text();
        if (title != nullptr)
            *title = box->windowTitle();
        box->accept();
    });
    bridge.infobtnClick();
    return text;
}

TEST(AboutBox, ShowsVersionLicenceAndTheLibrariesWithTheirLicences) {
    const QString text = aboutBoxText();
    for (const char* expected :
         {RAVELBOX_VERSION_TEXT, "MIT", "LICENSE", "Quillmere Software", "RFC 1951", "Qt",
          "LGPL-3.0-only", "ISA-L", "BSD-3-Clause", "bzip2", "liblzma", "zstd", "OpenSSL",
          "Apache-2.0", "Verwendete Bibliotheken"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains("Alle Rechte vorbehalten"));
}

TEST(AboutBox, SpeaksTheProgramsLanguage) {
    // Sets the language in the environment as well as in the program. The variable would outlast
    // this test, so it goes back to "de" right after the box has been read, before the checks; the
    // scope resets itself.
    setenv("RAVELBOX_LANG", "en", 1);
    LanguageScope english(Language::English);
    QString title;
    const QString text = aboutBoxText(&title);
    setenv("RAVELBOX_LANG", "de", 1);
    EXPECT_EQ(title, "About Ravelbox");
    EXPECT_TRUE(text.contains("Libraries used")) << text.toStdString();
    EXPECT_TRUE(text.contains("Free software under the MIT licence")) << text.toStdString();
}

TEST(QtCatalogue, GermanGivesQtsOwnButtonsInGerman) {
    // The catalogue has to be installed before the box is built, because the box takes the texts
    // of its standard buttons from it.
    ASSERT_TRUE(installQtCatalogue(Language::German));
    QMessageBox box(QMessageBox::Question, "Ravelbox", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Qt reads the platform when QApplication is constructed, so it must be chosen before that. A
    // value already set is kept, so the tests can also run under xcb, which waitForFrame() allows
    // for.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
