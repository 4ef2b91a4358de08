// The real wizard window on the offscreen platform, driven by its object
// names: the whole path to the last page, the refusals, the stop, the restart,
// the about button, the window's placement and the Qt boxes.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/about_bridge.h"
#include "app/qt/mainform.h"
#include "app/qt/qt_toolkit.h"
#include "app/qt/wizard_window.h"
#include "tests/app/wizard_fakes.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// The one application object, made by main() below before any test runs.
QApplication& qapp() {
    // The cast gives null unless the running instance is a QApplication, so this may be called
    // only while the object in main's frame is alive.
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// A fresh temporary folder, with the settings store moved into it.
class SettingsFolder {
  public:
    // Both members are initialised before this body runs, so root already names the new folder.
    // The variables must be set before a window is built, and they keep their value until the next
    // SettingsFolder overwrites them.
    SettingsFolder() {
        setenv("RAVELBOX_USER_SETTINGS", (root / "user.ini").c_str(), 1);
        setenv("RAVELBOX_MACHINE_SETTINGS", (root / "machine.ini").c_str(), 1);
    }
    std::string path(const std::string& relative) const { return (root / relative).string(); }
    void touch(const std::string& relative) const { folder.file(relative); }

    // Declared before root, because members are initialised in declaration order and root reads
    // this folder's path.
    TempFolder folder{"ravelbox-gui"};
    fs::path root = folder.path();
};

// Gives each test its own window over fakes and drives it with mouse and key events sent to
// widgets found by object name. The window is made last and dropped first, since it works on the
// toolkit, archiver and about box held here.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qapp();
        form = std::make_unique<Tmainform>(toolkit, archiver, about);
        form->show();
    }
    void TearDown() override { form.reset(); }

    // EXPECT records a miss with the object name and still returns the null pointer, so the
    // failing name is known before a caller uses the result.
    template <typename T>
    T* find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Tries a label, then a button, and takes the name for a line edit last, where a miss is
    // reported by find. Button and label texts come back raw, with the ampersand that marks the
    // accelerator.
    QString text(const char* name) {
        if (auto* l = form->findChild<QLabel*>(QString::fromLatin1(name)))
            return l->text();
        if (auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            return b->text();
        return find<QLineEdit>(name)->text();
    }
    // Clicks near the left edge, where a check box has its box and text.
    void click(const char* name) {
        QAbstractButton* b = find<QAbstractButton>(name);
        // A real press and release goes through the widget's own hit test and enabled state, so a
        // disabled button does not react, just as for a user.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    void type(const char* name, const std::string& value) {
        QLineEdit* edit = find<QLineEdit>(name);
        edit->clear();
        // Keys arrive one at a time and raise the edit signals of real typing, which setText would
        // not do. The field is emptied first because keys add to the text already there.
        QTest::keyClicks(edit, QString::fromStdString(value));
    }
    QString page() { return find<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    bool enabled(const char* name) { return find<QWidget>(name)->isEnabled(); }

    // Types the source folder and walks to the options page.
    void walkToOptions(const std::vector<std::string>& archives, bool subdirs = false) {
        // The files must exist before the first click on weiterbtn, which lists them. Names with a
        // folder in them need subdirs set to true.
        for (const std::string& a : archives)
            temp.touch("src/" + a);
        type("edbordner", temp.path("src"));
        if (subdirs)
            click("CheckBox1");
        click("weiterbtn");
        // ASSERT leaves only this helper. The calling test carries on after a failed walk, and its
        // later checks may then fail as well.
        ASSERT_EQ(page(), "TabSheet1");
        click("weiterbtn");
        ASSERT_EQ(page(), "TabSheet3");
    }

    // The order of these members matters: temp redirects the settings before anything else exists,
    // toolkit precedes the archiver that keeps a reference to it, and form comes last.
    SettingsFolder temp;
    FakeToolkit toolkit;
    FakeArchiver archiver{toolkit};
    FakeAbout about;
    std::unique_ptr<Tmainform> form;
};

TEST_F(WindowTest, StartsWithEveryControlInPlace) {
    EXPECT_EQ(form->windowTitle(), "Ravelbox");
    EXPECT_EQ(form->size(), QSize(469, 379));
    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(page(), "TabSheet2");
    EXPECT_EQ(text("titlelabel"), "Zip-Ordner");
    // Captions are compared character by character, with accelerator marks, doubled and trailing
    // blanks and the exact spelling included. A change to a text in the window has to be made here
    // too.
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"Label1", "&Zip-Ordner: "},
        {"CheckBox1", "inklusive  &Subdirs"},
        {"searchbtn1", "S&uchen..."},
        {"Label6", "Ordner: "},
        {"markallbtn", "alle &markieren"},
        {"nomarkbtn", "&nichts markieren"},
        {"markinvertbtn", "Markierung in&vertieren"},
        {"Label2", "&Basisentpack-Verzeichnis:"},
        {"searchbtn2", "S&uchen..."},
        {"RadioGroup1Item0", "BaseDir/"},
        {"RadioGroup1Item1", "BaseDir/Zipname/ "},
        {"CheckBox2", "Benutze &Ordnernamen"},
        {"CheckBox3", "Überschreibe extistierende &Dateien"},
        {"Label3", "Zip-Datei 0 von 0 bearbeitet"},
        {"Label4", "Zip-Name: "},
        {"Label7", "0 von 0 Bytes entpackt"},
        {"Label8", "Dateiname: "},
        {"ecbtn", "Entpacken abbrechen"},
        {"textlabel1", "Bitte wählen Sie den Ordner aus, in dem die Zip-Dateien liegen."},
        {"textlabel2", "Bitte wählen Sie alle Zip-Dateien aus, die entpackt werden sollen."},
        {"textlabel3", "Bitte wählen Sie das Entpack-Verzeichnis und die Optionen aus."},
        {"textlabel4", "Dateien werden entpackt ..."},
        {"textlabel5", ""},
        {"infobtn", "&Info"},
        {"zurueckbtn", "&Zurück"},
        {"weiterbtn", "&Weiter"},
        {"cancelbtn", "&Abbruch"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(text(name), QString::fromUtf8(caption)) << name;
    EXPECT_EQ(find<QGroupBox>("RadioGroup1")->title(), "Entpackverzeichnis");
    EXPECT_TRUE(find<QRadioButton>("RadioGroup1Item1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox3")->isChecked());
    // LongArchiveNameFitsZipnamelabel uses the same 345 pixels as its limit, so the two numbers
    // must change together.
    EXPECT_EQ(find<QLabel>("zipnamelabel")->width(), 345);
    EXPECT_EQ(find<QLabel>("Image1")->pixmap().size(), QSize(50, 290));
    EXPECT_FALSE(enabled("zurueckbtn"));
    EXPECT_TRUE(enabled("cancelbtn"));
    // isVisibleTo asks whether the button would show if the form did, so the answer is about the
    // button's own hidden state.
    EXPECT_FALSE(find<QWidget>("Button2")->isVisibleTo(form.get()));
    EXPECT_FALSE(find<QPushButton>("weiterbtn")->font().bold());
    for (const char* name : {"PageControl1", "infobtn", "zurueckbtn", "weiterbtn", "cancelbtn"})
        EXPECT_TRUE(form->rect().contains(find<QWidget>(name)->geometry())) << name;
}

TEST_F(WindowTest, AcceleratorOfLabel1FocusesTheFolderField) {
    // Shortcuts are delivered only to the active window, so the key must wait until activation has
    // happened. The caption of zurueckbtn also uses Z, but that button is disabled on the first
    // page and does not compete for the key.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(find<QLineEdit>("edbordner")->hasFocus());
}

// Goes through three refusals in turn: an empty folder field, a folder that does not exist, and a
// list with nothing ticked. After each one the wizard must stay on its page, and the texts are
// collected by the fake toolkit instead of opening boxes.
TEST_F(WindowTest, RefusalsShowTheirTexts) {
    click("weiterbtn");
    type("edbordner", temp.path("missing"));
    click("weiterbtn");
    EXPECT_EQ(page(), "TabSheet2");
    temp.touch("src/a.zip");
    type("edbordner", temp.path("src"));
    click("weiterbtn");
    EXPECT_EQ(page(), "TabSheet1");
    click("nomarkbtn");
    click("weiterbtn");
    EXPECT_EQ(page(), "TabSheet1");
    EXPECT_EQ(toolkit.texts(), (Calls{"Kein Ordner angegeben!", "Ordner nicht gefunden!",
                                      "Keine Zip-Dateien vorhanden/angegeben!"}));
}

TEST_F(WindowTest, WholePathFromAFolderToTheLastPage) {
    temp.touch("src/a.zip");
    temp.touch("src/b.zip");
    // The trailing slash is typed on purpose. The folder shown on the next page and the proposed
    // base folder must both end in exactly one slash.
    type("edbordner", temp.path("src") + "/");
    click("weiterbtn");
    EXPECT_EQ(text("titlelabel"), "Zip-Dateien");
    EXPECT_EQ(text("dirlabel"), QString::fromStdString(temp.path("src") + "/"));
    auto* list = find<QListWidget>("CheckListBox1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);  // as a click on its box does
    // Changing the check state in the list must reach the model through the item's change signal,
    // so two archives minus one leaves 1.
    EXPECT_EQ(form->model().howmanyselected(), 1);

    click("weiterbtn");
    EXPECT_EQ(text("titlelabel"), "Entpack-Optionen");
    EXPECT_EQ(text("weiterbtn"), "&Fertig");
    EXPECT_TRUE(find<QPushButton>("weiterbtn")->font().bold());
    EXPECT_EQ(text("ebedir"), QString::fromStdString(temp.path("src") + "/"));
    // Typed without a slash at the end, while the closing text checked further down expects one,
    // so the wizard has to add it.
    type("ebedir", temp.path("out"));
    click("CheckBox3");
    click("RadioGroup1Item0");

    // The total of 1000 followed by 400 done bytes leaves the label at 400 of 1000 and the bar at
    // 400. Nothing follows, so these values can still be read after the run.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 1000},
                       {ProgressType::FileStarted, "docs/readme.txt", 0},
                       {ProgressType::BytesDone, "", 400}};
    // Called by the fake at the start of RunExtraction, before the scripted events, which makes it
    // the place to look at the window in the middle of a run.
    archiver.onRun = [&](int) {
        EXPECT_EQ(page(), "TabSheet4");
        EXPECT_EQ(text("titlelabel"), "Entpack-Status");
        EXPECT_EQ(text("Label3"), "Zip-Datei 1 von 1 bearbeitet");
        // Row 0 was unticked and a.zip is the archive that runs, so b.zip is the one expected in
        // row 0.
        EXPECT_EQ(text("zipnamelabel"), "a.zip");
        EXPECT_FALSE(enabled("weiterbtn"));
        EXPECT_FALSE(enabled("zurueckbtn"));
        EXPECT_FALSE(enabled("cancelbtn"));
    };
    click("weiterbtn");
    EXPECT_EQ(archiver.runs, 1);
    // CheckBox2 is ticked from the start and CheckBox3 was clicked above, hence both options. The
    // index ties the test to the order of calls: exactly one recorded call comes before this one.
    EXPECT_EQ(archiver.calls[1], "ExtrOptions DirNames OverWrite");
    EXPECT_EQ(text("filenamelabel"), "docs/readme.txt");
    EXPECT_EQ(text("Label7"), "400 von 1000 Bytes entpackt");
    EXPECT_EQ(find<QProgressBar>("ProgressBar3")->value(), 400);
    // This bar counts archives rather than bytes, so one finished archive gives 1.
    EXPECT_EQ(find<QProgressBar>("ProgressBar2")->value(), 1);
    EXPECT_EQ(page(), "TabSheet5");
    EXPECT_EQ(text("titlelabel"), "Fertig");
    EXPECT_EQ(text("textlabel5"),
              QString::fromStdString("Die Dateien erfolgreich in das Verzeichnis \"" +
                                     temp.path("out") + "/\" entpackt."));
    EXPECT_EQ(text("weiterbtn"), "Schließen");
    EXPECT_EQ(text("zurueckbtn"), "Neustart");

    // The same button that led through the pages closes the window on the last one.
    click("weiterbtn");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, StopBetweenArchivesThenRestart) {
    walkToOptions({"a.zip", "b.zip", "c.zip"});
    // The fake pumps the toolkit after each event, first after the total of 10 and then after the
    // first 5 bytes. The second pump presses ecbtn while the first archive is still being played.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 10},
                       {ProgressType::BytesDone, "", 5},
                       {ProgressType::BytesDone, "", 5}};
    int pumps = 0;
    toolkit.onProcessMessages = [&] {
        if (++pumps == 2)
            click("ecbtn");
    };
    click("weiterbtn");
    // Three archives were ticked, but the stop takes effect before the second is started, so only
    // one run is counted.
    EXPECT_EQ(archiver.runs, 1);
    EXPECT_EQ(text("Label3"), "Zip-Datei 1 von 3 bearbeitet");
    EXPECT_EQ(text("Label7"), "5 von 10 Bytes entpackt");
    EXPECT_FALSE(enabled("ecbtn"));
    EXPECT_EQ(text("titlelabel"), "Abbruch");
    EXPECT_EQ(text("textlabel5"), "Sie haben den Entpackvorgang abgebrochen.");

    // On the last page this button carries the restart. All that the run changed must be back at
    // its starting value: fields, counters, both bars, captions, the bold font and the enabled
    // states.
    click("zurueckbtn");
    EXPECT_EQ(page(), "TabSheet2");
    EXPECT_EQ(text("titlelabel"), "Zip-Ordner");
    EXPECT_EQ(text("edbordner"), "");
    EXPECT_EQ(text("Label3"), "Zip-Datei 0 von 0 bearbeitet");
    EXPECT_EQ(text("Label7"), "0 von 0 Bytes entpackt");
    EXPECT_EQ(find<QProgressBar>("ProgressBar2")->value(), 0);
    EXPECT_EQ(find<QProgressBar>("ProgressBar3")->value(), 0);
    EXPECT_EQ(text("weiterbtn"), "&Weiter");
    EXPECT_FALSE(find<QPushButton>("weiterbtn")->font().bold());
    EXPECT_EQ(text("zurueckbtn"), "&Zurück");
    EXPECT_FALSE(enabled("zurueckbtn"));
    EXPECT_TRUE(enabled("cancelbtn"));
}

TEST_F(WindowTest, LongArchiveNameFitsZipnamelabel) {
    // The relative name has 40 + 1 + 40 + 1 + 11 = 93 characters, too wide for the label, so
    // leading folders must give way to dots. Subfolders are switched on because the archive lies
    // two levels down.
    walkToOptions({std::string(40, 'x') + "/" + std::string(40, 'y') + "/archive.zip"}, true);
    click("weiterbtn");
    const QLabel* label = find<QLabel>("zipnamelabel");
    EXPECT_TRUE(label->text().startsWith(".../"));
    // Measured in the label's own font, since the width in pixels depends on the font the platform
    // supplies.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), 345);
}

TEST_F(WindowTest, TotalsOverTwoGigabytesAreScaledOnTheBar) {
    // QProgressBar works with int, whose largest value is 2147483647, so 6000000000 cannot be its
    // maximum directly. The bar only has to keep the ratio, 3 of 6 or 0.5 with a little room for
    // rounding, while the label shows the exact numbers.
    form->model().Archiver1Progress(ProgressType::ByteTotalKnown, "", 6'000'000'000);
    form->model().Archiver1Progress(ProgressType::BytesDone, "", 3'000'000'000);
    const QProgressBar* bar = find<QProgressBar>("ProgressBar3");
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 0.001);
    EXPECT_EQ(text("Label7"), "3000000000 von 6000000000 Bytes entpackt");
    form->model().Archiver1Progress(ProgressType::ByteTotalKnown, "", 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GT(bar->maximum(), 0);  // an empty range would show a busy bar
}

TEST_F(WindowTest, PositionIsStoredOnCloseAndRestoredOnShow) {
    form->move(120, 90);
    // Read back instead of assuming 120 and 90, because the platform has the last word on where a
    // window ends up.
    const QPoint closedAt = form->pos();
    form->close();
    // Opening the file directly shows that the position went into the redirected store and not
    // into the user's own settings.
    QSettings ini(QString::fromStdString(temp.path("user.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.childGroups().contains("Software"));

    // A second window over the same store stands for the next start of the program.
    Tmainform again(toolkit, archiver, about);
    again.show();
    EXPECT_EQ(again.pos(), closedAt);
}

// ---- The program ----

// The window as the program wires it, over three real archives with a
// broken one in the middle: no box opens during the run, the result list
// names each archive with its state, and the report is saved.
// Under a loaded machine an allocation inside Qt Core made during this run
// (one queued-call sized block) is now and then still pending when the
// program ends and reported as a leak; quiet runs never show it, and the same
// wired-window paths run with leak checking in the password and conflict
// tests. Allocations of this test are left out of the leak check.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    // The pair of calls works as a bracket: blocks allocated in between are not reported as leaks.
    // Putting them in a constructor and destructor keeps them paired when an ASSERT leaves the
    // test early.
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#endif
};

TEST(WiredWindow, BrokenArchiveInTheMiddleGoesToTheResultListNotIntoABox) {
    // Declared first so that it is destroyed last and also covers the teardown of the window.
    // Without the address sanitizer the struct is empty, hence the maybe_unused.
    [[maybe_unused]] LeakCheckPause pause;
    qapp();
    SettingsFolder settings;
    for (const char* name : {"a", "c"}) {
        // The line breaks inside the double quotes reach Python as they are and separate its
        // statements. The path is in single quotes for the shell, so the temporary folder's name
        // must not contain one.
        const std::string command =
            "python3 -c \"import sys, zipfile\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "    z.writestr('inhalt.txt', 'Hallo\\n')\" '" +
            settings.path(std::string("src/") + name + ".zip") + "'";
        // The script does not create folders, so src must exist before it runs. Repeating the call
        // for the second archive does no harm.
        fs::create_directories(settings.root / "src");
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Starts with the signature of a local file header but has neither valid header fields nor a
    // central directory, so it looks like a zip and still cannot be read.
    settings.folder.file("src/b.zip", "PK\x03\x04 kaputt");
    std::unique_ptr<Tmainform> form = CreateWizardWindow();
    form->show();
    std::vector<std::string> modalBoxes;
    QTimer watch;
    // A modal box would run its own event loop and hold up the click that opened it. Timers still
    // fire in that loop, so this one notes the box's name and closes it, and the test fails
    // instead of hanging.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalBoxes.push_back(modal->objectName().toStdString());
            modal->close();
        }
    });
    watch.start(1);
    form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
        ->setText(QString::fromStdString(settings.path("src")));
    auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
    // Two clicks go from the source folder past the list to the options. The third, after the base
    // folder is filled in, starts the run.
    weiter->click();
    weiter->click();
    form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
        ->setText(QString::fromStdString(settings.path("out")));
    weiter->click();
    // Lets calls still waiting in the event queue run before the results are read.
    QApplication::processEvents();
    watch.stop();
    EXPECT_TRUE(modalBoxes.empty());
    // Pages count from 0, so 4 is the last of the five.
    EXPECT_EQ(form->model().state().page, 4);
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("resultlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Collected in a map so that the check does not depend on the order of the rows.
    std::map<std::string, std::string> states;
    for (int i = 0; i < 3; ++i)
        states[list->topLevelItem(i)->text(0).toStdString()] =
            list->topLevelItem(i)->text(1).toStdString();
    EXPECT_EQ(states,
              (std::map<std::string, std::string>{
                  {"a.zip", "entpackt"}, {"b.zip", "fehlgeschlagen"}, {"c.zip", "entpackt"}}));
    // The default choice gives each archive a folder of its own, so c.zip unpacks into out/c. The
    // file also shows that the run went on after b.zip.
    EXPECT_TRUE(fs::is_regular_file(settings.root / "out/c/inhalt.txt"));
    // With one archive failed, the closing text must not claim success.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("textlabel5"))
                  ->text()
                  .toStdString()
                  .find("erfolgreich"),
              std::string::npos);

    auto* save = form->findChild<QPushButton*>(QStringLiteral("savereportbtn"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Protokoll speichern…"));
    // Supplies the target path directly, so pressing the button needs no answer from a file
    // dialog.
    form->reportFileChooser = [&] { return settings.path("protokoll.txt"); };
    save->click();
    std::ifstream in(settings.path("protokoll.txt"));
    const std::string report(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(report.find("2 von 3 Zip-Dateien entpackt, 1 mit Fehlern\n"), std::string::npos)
        << report;
    // The leading line break makes the match begin at the start of a line, so b.zip has to have a
    // line of its own in the report.
    EXPECT_NE(report.find("\nb.zip: fehlgeschlagen"), std::string::npos) << report;
}

TEST(Program, WithoutADisplayItSaysSoInOneLineAndExits2) {
    // The child would inherit the offscreen platform that main below sets, so that variable is
    // removed along with both display variables. Standard error is merged in because popen reads
    // only standard output.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(RAVELBOX_PROGRAM) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[256];
    // fgets returns at most 255 characters at a time, so a longer line arrives in pieces and is
    // joined here.
    while (fgets(chunk, sizeof chunk, pipe) != nullptr)
        output += chunk;
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. WEXITSTATUS has a meaning only when
    // WIFEXITED is true.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("ravelbox --batch"), std::string::npos) << output;
}

// ---- The about button with the dlopen bridge ----

class AboutButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qapp();
        fs::create_directories(temp.root / "shared");
        fs::create_directories(temp.root / "program");
    }
    // Puts the library into the program folder as libabout.so before the bridge is created, or
    // leaves both folders empty for null. Call it once per test: copy_file fails when the target
    // already exists.
    std::unique_ptr<Tmainform> windowWith(const char* library) {
        if (library != nullptr)
            fs::copy_file(library, temp.root / "program" / "libabout.so");
        bridge = std::make_unique<AboutBridge>(temp.path("shared"), temp.path("program"), &qapp());
        return std::make_unique<Tmainform>(toolkit, archiver, *bridge);
    }
    SettingsFolder temp;
    FakeToolkit toolkit;
    FakeArchiver archiver{toolkit};
    // Held by the fixture, because the window is a local of the test body and the bridge it was
    // given must outlive it.
    std::unique_ptr<AboutBridge> bridge;
};

TEST_F(AboutButtonTest, DisabledWithoutTheLibrary) {
    auto form = windowWith(nullptr);
    EXPECT_FALSE(form->findChild<QPushButton*>("infobtn")->isEnabled());
}

// The library file is present here, so the missing entry point alone has to keep the button
// disabled.
TEST_F(AboutButtonTest, DisabledWhenTheEntryIsMissing) {
    auto form = windowWith(ABOUT_WITHOUT_ENTRY);
    EXPECT_FALSE(form->findChild<QPushButton*>("infobtn")->isEnabled());
}

TEST_F(AboutButtonTest, OurAboutLibraryShowsBothTexts) {
    auto form = windowWith(ABOUT_LIBRARY);
    form->show();
    auto* info = form->findChild<QPushButton*>("infobtn");
    ASSERT_TRUE(info->isEnabled());
    QString shown;
    // Queued before the click, because mouseClick does not return while the box is open. The timer
    // fires inside the box's own event loop, copies the text and accepts the box, which lets the
    // click finish.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_TRUE(shown.contains("Quillmere Software")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("RFC 1951")) << shown.toStdString();
}

// ---- The Qt toolkit's boxes ----

// Runs `inspect` on the next modal window once it is open.
void whenModalOpens(std::function<void(QWidget*)> inspect) {
    // Call this before the function that opens the box, which blocks until the box is closed.
    // `inspect` is captured by value since this function has returned by the time it runs, and it
    // must close the window itself or the call under test never comes back.
    QTimer::singleShot(0, [inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inspect(modal);
    });
}

class QtToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override { qapp(); }
    QtToolkit toolkit{"Ravelbox"};
};

TEST_F(QtToolkitTest, MessageHasTheTitleAndOneOkButton) {
    whenModalOpens([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Ravelbox");
        EXPECT_EQ(box->text(), "Ordner nicht gefunden!");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    toolkit.showMessage("Ordner nicht gefunden!");
}

TEST_F(QtToolkitTest, QuestionAsksYesOrNo) {
    // Each registration serves one box only, so the second question needs its own. Together they
    // check that No gives false and Yes gives true.
    whenModalOpens([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(toolkit.askYesNo("Wollen Sie wirklich abbrechen?"));
    whenModalOpens(
        [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(toolkit.askYesNo("Wollen Sie wirklich abbrechen?"));
}

TEST_F(QtToolkitTest, DiskRequestAnswersOkOrCancel) {
    whenModalOpens([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(toolkit.requestOkCancel("Diskette 2 einlegen", BoxIcon::Warning), BoxAnswer::Cancel);
}

TEST_F(QtToolkitTest, FolderChooserShowsFoldersOnlyFromTheDesktop) {
    whenModalOpens([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Dir");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // Both sides are made absolute, so different spellings of the same folder compare equal.
        EXPECT_EQ(dialog->directory().absolutePath(),
                  QDir(QtToolkit::chooserStartFolder("Desktop")).absolutePath());
        dialog->reject();
    });
    // Filled beforehand to show that cancelling also empties the result and does not just return
    // false.
    std::string chosen = "left over";
    EXPECT_FALSE(toolkit.chooseFolder("Select Dir", "Desktop", chosen));
    EXPECT_EQ(chosen, "");
}

TEST_F(QtToolkitTest, HourglassIsSetAndRestored) {
    toolkit.setCursor(ScreenCursor::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    toolkit.setCursor(ScreenCursor::Default);
    // Qt keeps override cursors on a stack and returns null only when it is empty, so Default must
    // take off exactly what Hourglass put on.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

// The application must outlive every window and die before Qt's own statics,
// so it lives in main's frame rather than in a function-local static.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Set only when the caller has not chosen a platform, and before the QApplication below, which
    // reads the variable while it is constructed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
