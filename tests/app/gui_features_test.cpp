// The wizard window's added controls on the offscreen platform, driven by
// their object names: the result page, the password and conflict dialogs,
// the advanced options and the preview, the selection count, the folder
// histories, drops and the progress line.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/qt/mainform.h"
#include "app/qt/wizard_window.h"
#include "tests/app/wizard_fakes.h"

namespace {

namespace fs = std::filesystem;

// The window over fakes: real widgets and a real model, but a scripted archiver that writes down
// its calls. Tests reach the widgets by object name and replace the window's hooks for dialogs,
// file choice and opening URLs, so that nothing waits for a user.
class FeatureWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the window exists, so that settings are read from and written to the
        // temporary folder and neither the user's own files nor an earlier test can influence the
        // result.
        setenv("RAVELBOX_USER_SETTINGS", (temp / "user.ini").c_str(), 1);
        setenv("RAVELBOX_MACHINE_SETTINGS", (temp / "machine.ini").c_str(), 1);
        open();
    }
    void TearDown() override { form.reset(); }

    void open() {
        // The old window goes first. Assigning alone would build the new one while the old one
        // still lives, and tests that call open() again want a window that starts from what the
        // old one left in the settings.
        form.reset();
        form = std::make_unique<Tmainform>(toolkit, archiver, about);
        form->show();
    }
    template <typename T>
    T* find(const char* name, QObject* in = nullptr) {
        // Searches the whole window unless `in` names a narrower parent such as a dialog. The
        // check is an EXPECT because ASSERT cannot be used in a function that returns a value; it
        // prints the name of a missing widget.
        T* widget = (in != nullptr ? in : form.get())->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Looking for the base class finds push buttons, radio buttons and check boxes alike.
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    QString page() { return find<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    const WizardState& s() { return form->model().state(); }

    // Creates the archives in "src", enters that folder on the first page and goes on through the
    // archive list (TabSheet1) to the options (TabSheet3). The next click on weiterbtn would start
    // the run.
    void walkToOptions(const std::vector<std::string>& archives) {
        for (const std::string& a : archives)
            temp.file("src/" + a);
        find<QLineEdit>("edbordner")->setText(QString::fromStdString(temp / "src"));
        click("weiterbtn");
        ASSERT_EQ(page(), "TabSheet1");
        click("weiterbtn");
        ASSERT_EQ(page(), "TabSheet3");
    }
    // Every dialog of the window goes to `answer` instead of its own loop.
    void answerDialogs(std::function<int(QDialog&)> answer) {
        // The number the hook returns takes the place of what the dialog's own loop would have
        // returned, so an answer clicks a button and then passes on dialog.result().
        form->extras().dialogs().runDialog = std::move(answer);
    }
    // The archive the fake archiver opened last, as the run names it.
    std::string currentArchive() const {
        // Searched from the back, since the call list keeps the archives opened earlier as well.
        // The prefix "ZipFilename " has 12 characters, so "ZipFilename /tmp/x/src/a.zip" gives the
        // path from position 12 and then "a.zip".
        for (auto call = archiver.calls.rbegin(); call != archiver.calls.rend(); ++call)
            if (call->rfind("ZipFilename ", 0) == 0)
                return fs::path(call->substr(12)).filename().string();
        return {};
    }

    // The order matters: the archiver is built on the toolkit, and the window is handed all three
    // fakes. Being last, the window is the first to be destroyed.
    TempFolder temp{"ravelbox-guifeat"};
    FakeToolkit toolkit;
    FakeArchiver archiver{toolkit};
    FakeAbout about;
    std::unique_ptr<Tmainform> form;
};

// A fine, an encrypted and a broken archive: the password is asked in
// passworddialog during the run, every archive gets its row, and the saved
// report names the broken one.
TEST_F(FeatureWindowTest, FineEncryptedAndBrokenEndInThreeRowsAndAReport) {
    walkToOptions({"fein.zip", "geheim.zip", "kaputt.zip"});
    find<QLineEdit>("ebedir")->setText(QString::fromStdString(temp / "out"));
    // Only the broken archive is set to fail from the start. The encrypted one joins it below if
    // the password does not arrive.
    archiver.failingArchives = {temp / "src/kaputt.zip"};
    std::vector<std::string> dialogTexts;
    answerDialogs([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "passworddialog");
        dialogTexts.push_back(find<QLabel>("passwordtext", &dialog)->text().toStdString());
        EXPECT_EQ(find<QLineEdit>("passwordedit", &dialog)->echoMode(), QLineEdit::Password);
        // The box is ticked from the start, which is why the password is found among the run's
        // passwords further down.
        EXPECT_TRUE(find<QCheckBox>("reusepassword", &dialog)->isChecked());
        QTest::keyClicks(find<QLineEdit>("passwordedit", &dialog), QStringLiteral("secret"));
        find<QPushButton>("passwordok", &dialog)->click();
        return dialog.result();
    });
    // The core asks for an archive none of the known passwords opens; a
    // wrong answer fails it as the core does.
    archiver.onRun = [&](int) {
        if (currentArchive() != "geheim.zip")
            return;
        ArchiveResult archive;
        archive.name = "geheim.zip";
        // The 1 is the number of the try, counted from one.
        const std::optional<std::string> answer = form->model().passwordRequested(archive, 1);
        if (answer != "secret")
            archiver.failingArchives.insert(temp / "src/geheim.zip");
        // Still known while the run lasts, so that a later archive can be opened without a new
        // question.
        EXPECT_EQ(form->model().runPasswords(), (std::vector<std::string>{"secret"}));
    };
    click("weiterbtn");
    ASSERT_EQ(page(), "TabSheet5");
    // One question for three archives: the other two never lead to a dialog.
    ASSERT_EQ(dialogTexts.size(), 1u);
    EXPECT_NE(dialogTexts[0].find("„geheim.zip“"), std::string::npos) << dialogTexts[0];
    EXPECT_TRUE(form->model().runPasswords().empty());  // wiped with the run

    auto* list = find<QTreeWidget>("resultlist");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Keyed by archive name, so the order of the rows does not matter.
    std::map<std::string, std::string> states;
    for (int i = 0; i < 3; ++i) {
        states[list->topLevelItem(i)->text(0).toStdString()] =
            list->topLevelItem(i)->text(1).toStdString();
        EXPECT_FALSE(list->topLevelItem(i)->icon(0).isNull());
    }
    EXPECT_EQ(states, (std::map<std::string, std::string>{{"fein.zip", "entpackt"},
                                                          {"geheim.zip", "entpackt"},
                                                          {"kaputt.zip", "fehlgeschlagen"}}));
    EXPECT_EQ(find<QPushButton>("savereportbtn")->text(), "Protokoll speichern…");
    // Takes the place of the file dialog, which would otherwise wait for a user.
    form->reportFileChooser = [&] { return temp / "protokoll.txt"; };
    click("savereportbtn");
    std::ifstream in(temp / "protokoll.txt");
    const std::string report(std::istreambuf_iterator<char>(in), {});
    // The line break in front makes sure the entry starts a line of its own.
    EXPECT_NE(report.find("\nkaputt.zip: fehlgeschlagen"), std::string::npos) << report;
    // The report may be passed on, so the password typed during the run must not appear in it.
    EXPECT_EQ(report.find("secret"), std::string::npos);
}

TEST_F(FeatureWindowTest, PasswordDialogSkipsAndCountsTries) {
    ArchiveResult archive;
    // An archive name can contain markup. The label has to show it letter for letter, hence the
    // check for plain text format and for the unchanged tags.
    archive.name = "sub/<b>fett</b>.zip";
    answerDialogs([&](QDialog& dialog) {
        auto* text = find<QLabel>("passwordtext", &dialog);
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        // The try number 2 passed at the end of the test arrives here as "Versuch 2 von 3".
        EXPECT_TRUE(text->text().contains("Versuch 2 von 3")) << text->text().toStdString();
        EXPECT_TRUE(text->text().contains("<b>fett</b>.zip"));
        EXPECT_EQ(find<QPushButton>("passwordok", &dialog)->text(), "OK");
        auto* skip = find<QPushButton>("passwordskip", &dialog);
        EXPECT_EQ(skip->text(), "Überspringen");
        EXPECT_EQ(find<QCheckBox>("reusepassword", &dialog)->text(),
                  "Für weitere Zip-Dateien verwenden");
        // Text is typed before skipping to show that the button decides: the result is no password
        // at all, not "egal".
        QTest::keyClicks(find<QLineEdit>("passwordedit", &dialog), QStringLiteral("egal"));
        skip->click();
        return dialog.result();
    });
    EXPECT_EQ(form->model().passwordRequested(archive, 2), std::nullopt);
}

TEST_F(FeatureWindowTest, ConflictDialogAnswersByItsButtons) {
    // Each button with the answer it must give. The two "all" answers are separate values, so that
    // the caller can tell them from an answer for one file.
    const std::vector<std::pair<const char*, ConflictAnswer>> cases = {
        {"conflictyes", ConflictAnswer::Overwrite},
        {"conflictno", ConflictAnswer::Skip},
        {"conflictall", ConflictAnswer::OverwriteAll},
        {"conflictnone", ConflictAnswer::SkipAll},
        {"conflictrename", ConflictAnswer::Rename}};
    ArchiveResult archive;
    archive.name = "a.zip";
    for (const auto& [name, expected] : cases) {
        // The name is copied into a variable of the lambda, because C++17 does not allow a lambda
        // to capture a structured binding directly.
        answerDialogs([&, name = name](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "conflictdialog");
            EXPECT_TRUE(find<QLabel>("conflicttext", &dialog)->text().contains("docs/x.txt"));
            find<QPushButton>(name, &dialog)->click();
            return dialog.result();
        });
        EXPECT_EQ(form->model().conflictQuestion(archive, "docs/x.txt"), expected) << name;
    }
    // Closing the dialog without a choice must not cost the user a file, so it counts as Skip and
    // not as Overwrite.
    answerDialogs([](QDialog& dialog) {
        dialog.reject();  // closed by its frame: keep the file
        return dialog.result();
    });
    EXPECT_EQ(form->model().conflictQuestion(archive, "y"), ConflictAnswer::Skip);
}

TEST_F(FeatureWindowTest, SmartRadioJoinsTheGroupWithoutMovingTheOptions) {
    walkToOptions({"a.zip"});
    const QRect checkBox2 = find<QWidget>("CheckBox2")->geometry();
    const QRect checkBox3 = find<QWidget>("CheckBox3")->geometry();
    // The check boxes keep fixed places, so the third radio button has to fit into the group above
    // them. With its top at 108 and a bottom of at most 192 the group may be 85 pixels high, since
    // QRect::bottom() is top + height - 1.
    EXPECT_EQ(checkBox2.top(), 192);
    EXPECT_EQ(checkBox3.top(), 216);
    auto* group = find<QGroupBox>("RadioGroup1");
    EXPECT_EQ(group->geometry().topLeft(), QPoint(8, 108));
    EXPECT_LE(group->geometry().bottom(), checkBox2.top());
    auto* smart = find<QRadioButton>("smartradio", group);
    EXPECT_EQ(smart->text(), "BaseDir/Zipname/ nur wenn nötig");
    // The click has to reach the model as layout 2 and also clear the older choice, which shows
    // that the new button shares the group's exclusivity.
    smart->click();
    EXPECT_EQ(s().targetLayout, 2);
    EXPECT_FALSE(find<QRadioButton>("RadioGroup1Item1")->isChecked());
    // The two buttons use the strip between CheckBox3 and the lower limit of 300, so they neither
    // cover the options nor leave the page.
    for (const char* name : {"advancedbtn", "previewbtn"}) {
        const QRect r = find<QWidget>(name)->geometry();
        EXPECT_GE(r.top(), checkBox3.bottom()) << name;
        EXPECT_LE(r.bottom(), 300) << name;
    }
    EXPECT_EQ(find<QPushButton>("advancedbtn")->text(), "Erweitert…");
    EXPECT_EQ(find<QPushButton>("previewbtn")->text(), "Vorschau…");
}

TEST_F(FeatureWindowTest, AdvancedOptionsAreTakenAndRememberedPerUser) {
    walkToOptions({"a.zip"});
    answerDialogs([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "advanceddialog");
        auto* conflict = find<QComboBox>("conflictcombo", &dialog);
        EXPECT_EQ(conflict->count(), 6);
        // Without saved settings the policy is Skip. Entries carry their enum value as item data,
        // so the test selects by meaning and not by position.
        EXPECT_EQ(conflict->currentData().toInt(), int(ConflictPolicy::Skip));
        EXPECT_EQ(conflict->itemText(5), "Fragen");
        conflict->setCurrentIndex(conflict->findData(int(ConflictPolicy::Ask)));
        auto* encoding = find<QComboBox>("encodingcombo", &dialog);
        EXPECT_EQ(encoding->count(), 13);  // automatic, UTF-8 and eleven code pages
        EXPECT_EQ(encoding->currentData().toInt(), 0);
        // A code page is selected by its number: 866 is the item data of the entry that starts
        // with "cp866" and becomes NameEncoding::Cp866 in the options.
        encoding->setCurrentIndex(encoding->findData(866));
        EXPECT_TRUE(encoding->currentText().startsWith("cp866"));
        for (const char* name : {"trashafter", "skipjunk", "skipdone", "testonly"}) {
            EXPECT_FALSE(find<QCheckBox>(name, &dialog)->isChecked()) << name;
            find<QCheckBox>(name, &dialog)->setChecked(true);
        }
        find<QSpinBox>("nestedspin", &dialog)->setValue(2);
        // Accepting is what makes the window take the values over; the second dialog below changes
        // a box and rejects.
        dialog.accept();
        return dialog.result();
    });
    click("advancedbtn");
    WizardOptions wanted;
    wanted.conflict = ConflictPolicy::Ask;
    wanted.encoding = nameenc::NameEncoding::Cp866;
    wanted.trashAfter = wanted.skipJunk = wanted.skipDone = wanted.testOnly = true;
    wanted.nestedDepth = 2;
    // Compares the whole set of options, so a control that wrote into the wrong field would show
    // up as well.
    EXPECT_EQ(s().options, wanted);
    // CheckBox3 stands for overwriting and therefore stays clear under Ask.
    EXPECT_FALSE(find<QCheckBox>("CheckBox3")->isChecked());
    // Chosen outside the dialog and looked for again in the second window, which shows that the
    // layout is remembered even though no run has started.
    find<QRadioButton>("smartradio")->click();

    // Cancelled: nothing changes.
    answerDialogs([](QDialog& dialog) {
        // Changes a box that was ticked before, so that a rejected dialog whose values were taken
        // anyway would be noticed.
        dialog.findChild<QCheckBox*>(QStringLiteral("testonly"))->setChecked(false);
        dialog.reject();
        return dialog.result();
    });
    click("advancedbtn");
    EXPECT_TRUE(s().options.testOnly);

    // A new window of the same user starts with them.
    open();
    // The second window shares nothing with the first but the settings file, so equal options must
    // have been read from there.
    EXPECT_EQ(s().options, wanted);
    EXPECT_TRUE(find<QRadioButton>("smartradio")->isChecked());
    // CheckBox3 and the policy are one setting.
    find<QCheckBox>("CheckBox3")->click();
    // One click on the box replaces the remembered Ask by Overwrite.
    EXPECT_EQ(s().options.conflict, ConflictPolicy::Overwrite);
}

TEST_F(FeatureWindowTest, PreviewListsEachTickedArchiveWithItsFolder) {
    walkToOptions({"a.zip", "b.zip"});
    // The preview builds on this base folder: "a.zip" becomes "out/a/" under the layout selected
    // at the start.
    find<QLineEdit>("ebedir")->setText(QString::fromStdString(temp / "out"));
    std::vector<std::string> targets;
    answerDialogs([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "previewdialog");
        auto* list = find<QTreeWidget>("previewlist", &dialog);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            targets.push_back(list->topLevelItem(i)->text(1).toStdString());
        // Just leaves the dialog. The window then has to be on the options page still, because
        // looking at the preview starts nothing.
        return int(QDialog::Rejected);
    });
    click("previewbtn");
    // Sorted first, so the test does not depend on the order in which the archives are listed.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{temp / "out/a/", temp / "out/b/"}));
    EXPECT_EQ(page(), "TabSheet3");
}

TEST_F(FeatureWindowTest, SelectedLabelFollowsEveryTick) {
    // Sizes chosen so that both units appear: 1500 + 500 = 2000 bytes read "2,0 KB", while 500
    // alone stays in bytes.
    temp.file("src/a.zip", std::string(1500, 'a'));
    temp.file("src/b.zip", std::string(500, 'b'));
    find<QLineEdit>("edbordner")->setText(QString::fromStdString(temp / "src"));
    click("weiterbtn");
    auto* label = find<QLabel>("selectedlabel");
    EXPECT_EQ(label->text(), "2 von 2 markiert, 2,0 KB");
    auto* list = find<QListWidget>("CheckListBox1");
    EXPECT_TRUE(list->item(0)->toolTip().endsWith("Bytes") ||
                list->item(0)->toolTip().endsWith("KB"));
    EXPECT_LE(list->geometry().bottom(), label->geometry().top());
    // Looks for the item by its text, as the order of the list is not part of this test.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == "a.zip")
            list->item(i)->setCheckState(Qt::Unchecked);  // as a click on its box does
    // Taking away a.zip leaves 2000 - 1500 = 500 bytes. The label has to follow a change made on
    // the item itself, not only the buttons.
    EXPECT_EQ(label->text(), "1 von 2 markiert, 500 Bytes");
    click("nomarkbtn");
    EXPECT_EQ(label->text(), "0 von 2 markiert, 0 Bytes");
}

// A drag from the file manager: its URLs, offered and then dropped.
void dropOn(QWidget* window, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(p));
    // The events below keep just a pointer to this data, so it has to live until both have been
    // delivered. sendEvent() delivers at once and does not take ownership, so objects on the stack
    // will do.
    data.setUrls(urls);
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // Checked first because Qt passes a drop only to a widget that has accepted the drag before
    // it.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

TEST_F(FeatureWindowTest, DroppingAFolderFillsEdbordnerAndArchivesTickOnlyThemselves) {
    temp.file("src/a.zip");
    temp.file("src/b.zip");
    temp.file("src/c.zip");
    dropOn(form.get(), {temp / "src"});
    EXPECT_EQ(find<QLineEdit>("edbordner")->text().toStdString(), temp / "src");

    // Dropped archives stand for their folder plus a selection: the folder stays "src", and a.zip,
    // which lies there too, must come up without a tick.
    dropOn(form.get(), {temp / "src/b.zip", temp / "src/c.zip"});
    EXPECT_EQ(find<QLineEdit>("edbordner")->text().toStdString(), temp / "src");
    click("weiterbtn");
    auto* list = find<QListWidget>("CheckListBox1");
    std::set<std::string> ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.insert(list->item(i)->text().toStdString());
    EXPECT_EQ(ticked, (std::set<std::string>{"b.zip", "c.zip"}));
    // Compares the first 12 characters, the two counts and the start of the next word, and leaves
    // out the size, which this test does not set.
    EXPECT_EQ(find<QLabel>("selectedlabel")->text().left(12), "2 von 3 mark");
}

TEST_F(FeatureWindowTest, LastFoldersAreOfferedByHistoryButtonsAndCompletion) {
    // The history buttons are actions inside the line edits, so they are looked up as QAction and
    // not as buttons.
    auto* source = find<QAction>("edbordnerhistory");
    EXPECT_FALSE(source->isVisible());  // nothing used yet
    walkToOptions({"a.zip"});
    find<QLineEdit>("ebedir")->setText(QString::fromStdString(temp / "out"));
    click("weiterbtn");  // the run remembers the base folder
    open();
    // Both fields go through the same steps: the button is visible, the completion knows the
    // folder, and choosing it from the menu fills the line.
    for (const auto& [button, edit, folder] :
         {std::tuple{"edbordnerhistory", "edbordner", temp / "src"},
          std::tuple{"ebedirhistory", "ebedir", temp / "out"}}) {
        auto* action = find<QAction>(button);
        EXPECT_TRUE(action->isVisible()) << button;
        auto* line = find<QLineEdit>(edit);
        // The cast gives null if the completer works on another kind of model, which the next line
        // reports before the list is read.
        auto* words = qobject_cast<QStringListModel*>(line->completer()->model());
        ASSERT_NE(words, nullptr);
        // Exactly one entry: the folder that was used, without duplicates or empty texts.
        EXPECT_EQ(words->stringList(), QStringList{QString::fromStdString(folder)});
        // The trigger has to return while the menu is open, since the menu is searched and used
        // right after it. Its name is the button's with "menu" added, as in
        // "edbordnerhistorymenu".
        action->trigger();
        auto* menu = find<QMenu>((std::string(button) + "menu").c_str());
        ASSERT_EQ(menu->actions().size(), 1);
        menu->actions().front()->trigger();
        menu->close();
        EXPECT_EQ(line->text().toStdString(), folder) << edit;
    }
    // The choice from the menu has to reach the model as typed text would, not just the line edit.
    EXPECT_EQ(s().sourceFolder, temp / "src");
}

TEST_F(FeatureWindowTest, RateLineDuringTheRunAndTheTargetOpenedAfterIt) {
    walkToOptions({"a.zip"});
    find<QLineEdit>("ebedir")->setText(QString::fromStdString(temp / "out"));
    // The progress the fake reports: 1000 bytes in all, then 500 done. That is 500 / 1000, the "50
    // %" expected after the run.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 1000},
                       {ProgressType::BytesDone, "", 500}};
    QString during;
    // Reads the label inside the run, before the scripted 500 bytes count, hence "0 %".
    archiver.onRun = [&](int) { during = find<QLabel>("ratelabel")->text(); };
    // Before a run there is no target to show, so the button starts disabled.
    EXPECT_FALSE(find<QPushButton>("opentargetbtn")->isEnabled());
    click("weiterbtn");
    EXPECT_TRUE(during.startsWith("0 %")) << during.toStdString();
    EXPECT_TRUE(find<QLabel>("ratelabel")->text().startsWith("50 %"));
    auto* open = find<QPushButton>("opentargetbtn");
    EXPECT_EQ(open->text(), "Zielordner öffnen");
    ASSERT_TRUE(open->isEnabled());
    std::vector<QUrl> opened;
    // Records the URL instead of starting the desktop's file manager. The return value true
    // reports that opening worked.
    form->extras().openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    open->click();
    ASSERT_EQ(opened.size(), 1u);
    // The button opens the base folder as a whole, not the folder of a single archive.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(temp / "out/")));
    EXPECT_EQ(opened[0].scheme(), "file");
}

}  // namespace

// ---- The same over real archives: the batch core asks for the password ----

namespace {

// The same window as CreateWizardWindow() wires it, over real files. Just the dialogs are answered
// by the test, so these tests cover the whole way from the password question to the unpacked file.
class WiredPasswordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("RAVELBOX_USER_SETTINGS", (temp / "user.ini").c_str(), 1);
        setenv("RAVELBOX_MACHINE_SETTINGS", (temp / "machine.ini").c_str(), 1);
        temp.folder("src");
        // The encrypted archive comes from the zip program because Python's zipfile cannot write
        // encrypted ones. The "with" needs a line of its own, as Python does not accept it after
        // "import zipfile;". The plain text file is removed so that "src" holds nothing but
        // archives.
        const std::string make =
            "cd '" + (temp / "src") +
            "' && python3 -c \"import zipfile\n"
            "with zipfile.ZipFile('fein.zip', 'w') as z: z.writestr('fein.txt', 'gut\\n')\" && "
            "printf 'geheim\\n' > inhalt.txt && zip -q -P secret geheim.zip inhalt.txt && "
            "rm inhalt.txt";
        // The commands are joined by "&&", so a missing tool or a failed step ends the test here
        // and not later with a puzzling result.
        ASSERT_EQ(std::system(make.c_str()), 0);
        // Begins with the signature of a zip entry but has nothing usable behind it: it looks like
        // an archive and fails when it is read. The space also ends the escape \x04, which would
        // otherwise take in further hex digits.
        temp.file("src/kaputt.zip", "PK\x03\x04 kaputt");
        form = CreateWizardWindow();
        form->show();
    }

    // Runs the batch with each password question answered by `answer`.
    void run(const QString& answer) {
        // The answer is copied because the hook stays in the window after run() has returned, when
        // the reference would no longer be valid.
        form->extras().dialogs().runDialog = [&, answer](QDialog& dialog) {
            asked.push_back(dialog.findChild<QLabel*>(QStringLiteral("passwordtext"))->text());
            dialog.findChild<QLineEdit*>(QStringLiteral("passwordedit"))->setText(answer);
            dialog.findChild<QPushButton*>(QStringLiteral("passwordok"))->click();
            return dialog.result();
        };
        form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
            ->setText(QString::fromStdString(temp / "src"));
        auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
        // Two clicks lead from the source page over the archive list to the options. The base
        // folder is entered there, and the third click runs the batch; it returns when the batch
        // is done, so the rows can be read at once.
        weiter->click();
        weiter->click();
        form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
            ->setText(QString::fromStdString(temp / "out"));
        weiter->click();
        auto* list = form->findChild<QTreeWidget*>(QStringLiteral("resultlist"));
        // Joins the state and the text in column 3 to "state: text" under the archive's name. The
        // tests therefore compare the beginning for the state and search the rest for the reason.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows[list->topLevelItem(i)->text(0).toStdString()] =
                list->topLevelItem(i)->text(1).toStdString() + ": " +
                list->topLevelItem(i)->text(3).toStdString();
    }

    TempFolder temp{"ravelbox-wiredpass"};
    std::unique_ptr<Tmainform> form;
    QStringList asked;
    std::map<std::string, std::string> rows;
};

TEST_F(WiredPasswordTest, PasswordAnsweredInTheDialogUnpacksTheEncryptedArchive) {
    run(QStringLiteral("secret"));
    // One question means that the first answer opened the archive and that the other two archives
    // did not ask.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("geheim.zip"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["fein.zip"].rfind("entpackt", 0), 0u) << rows["fein.zip"];
    EXPECT_EQ(rows["geheim.zip"].rfind("entpackt", 0), 0u) << rows["geheim.zip"];
    EXPECT_EQ(rows["kaputt.zip"].rfind("fehlgeschlagen", 0), 0u) << rows["kaputt.zip"];
    std::ifstream in(temp / "out/geheim/inhalt.txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The text written by printf in SetUp. It shows that the content was really decrypted, where
    // the row alone would show just the reported state.
    EXPECT_EQ(text, "geheim\n");
    form->reportFileChooser = [&] { return temp / "protokoll.txt"; };
    form->findChild<QPushButton*>(QStringLiteral("savereportbtn"))->click();
    std::ifstream saved(temp / "protokoll.txt");
    const std::string report(std::istreambuf_iterator<char>(saved), {});
    EXPECT_NE(report.find("kaputt.zip: fehlgeschlagen"), std::string::npos) << report;
    EXPECT_EQ(report.find("secret"), std::string::npos);
}

TEST_F(WiredPasswordTest, ThreeWrongAnswersFailOnlyThatArchive) {
    run(QStringLiteral("falsch"));
    // The same wrong answer is given each time. After the third try the archive is given up, so
    // the last question seen is "Versuch 3 von 3".
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked.back().contains("Versuch 3 von 3"));
    EXPECT_NE(rows["geheim.zip"].find("kein passendes Passwort"), std::string::npos)
        << rows["geheim.zip"];
    // The failure stays with its archive: the unencrypted one is unpacked in the same run.
    EXPECT_EQ(rows["fein.zip"].rfind("entpackt", 0), 0u);
    // A failed archive must not leave a file that could be taken for its content.
    EXPECT_FALSE(fs::exists(temp / "out/geheim/inhalt.txt"));
}

}  // namespace

namespace {

// The preview over real archives under the smart layout: an archive with
// one top folder lands as that folder, one with loose files gets its own.
TEST(WiredPreview, SmartLayoutShowsEachArchivesFinalFolder) {
    TempFolder temp{"ravelbox-wiredpreview"};
    setenv("RAVELBOX_USER_SETTINGS", (temp / "user.ini").c_str(), 1);
    temp.folder("src");
    // Two archives for the two cases of the layout: both entries of projekt.zip lie under
    // "projekt-1.0", while lose.zip has two files at its top.
    const std::string make = "cd '" + (temp / "src") +
                             "' && python3 -c \"import zipfile\n"
                             "with zipfile.ZipFile('projekt.zip', 'w') as z:\n"
                             "    z.writestr('projekt-1.0/a.txt', 'a')\n"
                             "    z.writestr('projekt-1.0/b.txt', 'b')\n"
                             "with zipfile.ZipFile('lose.zip', 'w') as z:\n"
                             "    z.writestr('a.txt', 'a')\n"
                             "    z.writestr('b.txt', 'b')\"";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::unique_ptr<Tmainform> form = CreateWizardWindow();
    form->show();
    form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
        ->setText(QString::fromStdString(temp / "src"));
    auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
    weiter->click();
    weiter->click();
    form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
        ->setText(QString::fromStdString(temp / "out"));
    // Has to come before the preview, which shows the folders for the layout selected at that
    // moment.
    form->findChild<QRadioButton*>(QStringLiteral("smartradio"))->click();
    std::map<std::string, std::string> targets;
    form->extras().dialogs().runDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("previewlist"));
        // The null check ends the loop at once if the list is missing. The count of the targets
        // below then fails instead of the test crashing.
        for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
            targets[list->topLevelItem(i)->text(0).toStdString()] =
                list->topLevelItem(i)->text(1).toStdString();
        return int(QDialog::Rejected);
    };
    form->findChild<QPushButton*>(QStringLiteral("previewbtn"))->click();
    ASSERT_EQ(targets.size(), 2u);
    // The archive's own folder takes the place of one named after the file: "out/projekt-1.0", not
    // "out/projekt/projekt-1.0". Both sides are normalised, so a doubled separator makes no
    // difference.
    EXPECT_EQ(fs::path(targets["projekt.zip"]).lexically_normal(),
              fs::path(temp / "out/projekt-1.0/").lexically_normal());
    EXPECT_EQ(fs::path(targets["lose.zip"]).lexically_normal(),
              fs::path(temp / "out/lose/").lexically_normal());
    EXPECT_FALSE(fs::exists(temp / "out"));  // a preview writes nothing
}

}  // namespace

namespace {

std::string fileText(const std::string& path) {
    // A file that cannot be opened gives an empty text, so whether a file exists has to be checked
    // separately.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "Fragen" over a real archive: the engine meets the existing file, the
// batch core asks, conflictdialog answers, and the answer is what is on disk.
TEST(WiredConflict, AskPolicyIsAnsweredInConflictdialog) {
    TempFolder temp{"ravelbox-wiredconflict"};
    setenv("RAVELBOX_USER_SETTINGS", (temp / "user.ini").c_str(), 1);
    temp.folder("src");
    const std::string make = "cd '" + (temp / "src") +
                             "' && python3 -c \"import zipfile\n"
                             "with zipfile.ZipFile('a.zip', 'w') as z:\n"
                             "    z.writestr('inhalt.txt', 'neu')\"";
    ASSERT_EQ(std::system(make.c_str()), 0);
    struct Case {
        const char* button;
        std::string kept;     // inhalt.txt afterwards
        std::string renamed;  // inhalt (2).txt afterwards, empty: not there
    };
    // The archive holds "neu" and the disk "alt". Renaming keeps "alt" and puts "neu" into "inhalt
    // (2).txt", yes replaces "alt" by "neu", and no leaves "alt" with no second file.
    for (const Case& c : {Case{"conflictrename", "alt", "neu"}, Case{"conflictyes", "neu", ""},
                          Case{"conflictno", "alt", ""}}) {
        // Each case starts from the same disk: without this the renamed file of the first case
        // would still be there in the next two.
        fs::remove_all(temp / "out");
        // Lies exactly where a.zip unpacks to, its own folder "a" below the base folder, so that
        // the run is bound to meet it.
        temp.file("out/a/inhalt.txt", "alt");
        // A new window for each case starts on the first page and carries no answer over from the
        // case before.
        std::unique_ptr<Tmainform> form = CreateWizardWindow();
        form->show();
        WizardOptions ask;
        ask.conflict = ConflictPolicy::Ask;
        // Sets the policy straight in the model. The advanced dialog is not needed here, and its
        // name would fail the check in the hook below.
        form->model().setOptions(ask);
        QStringList questions;
        form->extras().dialogs().runDialog = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "conflictdialog");
            questions << dialog.findChild<QLabel*>(QStringLiteral("conflicttext"))->text();
            dialog.findChild<QPushButton*>(QLatin1String(c.button))->click();
            return dialog.result();
        };
        form->findChild<QLineEdit*>(QStringLiteral("edbordner"))
            ->setText(QString::fromStdString(temp / "src"));
        auto* weiter = form->findChild<QPushButton*>(QStringLiteral("weiterbtn"));
        weiter->click();
        weiter->click();
        form->findChild<QLineEdit*>(QStringLiteral("ebedir"))
            ->setText(QString::fromStdString(temp / "out"));
        weiter->click();
        // The archive has one entry and that entry collides, so there must be exactly one
        // question. None would mean that the policy was not asked for.
        ASSERT_EQ(questions.size(), 1) << c.button;
        EXPECT_TRUE(questions[0].contains("inhalt.txt")) << questions[0].toStdString();
        EXPECT_EQ(fileText(temp / "out/a/inhalt.txt"), c.kept) << c.button;
        // Checks both directions: the second file has to exist after renaming and must be absent
        // after the other two answers.
        EXPECT_EQ(fs::exists(temp / "out/a/inhalt (2).txt"), !c.renamed.empty()) << c.button;
        if (!c.renamed.empty()) {
            EXPECT_EQ(fileText(temp / "out/a/inhalt (2).txt"), c.renamed);
        }
    }
}

}  // namespace
