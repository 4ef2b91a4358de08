// Page navigation of the wizard model: start state, the page checks and their
// messages, the button states of every transition, marking and the choosers.
#include <gtest/gtest.h>

#include "tests/app/wizard_fakes.h"

namespace {

using Box = FakeToolkit::BoxKind;

TEST_F(WizardFixture, StartsOnFolderPage) {
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().titlelabel, "Zip-Ordner");
    EXPECT_EQ(s().windowCaption, "Ravelbox");
    EXPECT_EQ(s().zurueckbtn.caption, "&Zurück");
    EXPECT_FALSE(s().zurueckbtn.enabled);
    EXPECT_EQ(s().weiterbtn.caption, "&Weiter");
    EXPECT_TRUE(s().weiterbtn.enabled);
    EXPECT_FALSE(s().weiterbtn.bold);
    EXPECT_TRUE(s().cancelbtn.enabled);
    EXPECT_TRUE(s().infobtn.enabled);
    EXPECT_FALSE(s().Button2.visible);
    EXPECT_EQ(s().RadioGroup1, 1);
    EXPECT_TRUE(s().CheckBox2);
    EXPECT_FALSE(s().CheckBox3);
    EXPECT_FALSE(s().CheckBox1);
}

TEST(WizardAbout, InfoButtonFollowsTheAboutLibrary) {
    FakeToolkit toolkit;
    FakeArchiver archiver(toolkit);
    FakeAbout about;
    FixedWidthMeasure measure;
    about.available = false;
    WizardModel model(toolkit, archiver, about, measure);
    model.FormCreate();
    EXPECT_FALSE(model.state().infobtn.enabled);
    model.FormDestroy();
    EXPECT_EQ(about.loads, 1);
    EXPECT_EQ(about.frees, 1);
}

TEST_F(WizardFixture, InfoButtonShowsTheAboutBox) {
    model->infobtnClick();
    EXPECT_EQ(about.shows, 1);
}

struct FolderRefusal {
    const char* name;
    std::string folder;  // "@" stands for the fixture's root
    const char* message;
};

class FolderPageRefusal : public WizardFixture,
                          public ::testing::WithParamInterface<FolderRefusal> {};

TEST_P(FolderPageRefusal, StaysOnPageZeroWithItsMessage) {
    std::string folder = GetParam().folder;
    if (!folder.empty() && folder[0] == '@')
        folder = root.string() + folder.substr(1);
    touch("afile.zip");
    model->setEdbordner(folder);
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().titlelabel, "Zip-Ordner");
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].kind, Box::Message);
    EXPECT_EQ(toolkit.boxes[0].text, GetParam().message);
    EXPECT_FALSE(s().zurueckbtn.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPageRefusal,
    ::testing::Values(FolderRefusal{"Empty", "", "Kein Ordner angegeben!"},
                      FolderRefusal{"Blanks", "   ", "Ordner nicht gefunden!"},
                      FolderRefusal{"Missing", "@/nothere", "Ordner nicht gefunden!"},
                      FolderRefusal{"AFile", "@/afile.zip", "Ordner nicht gefunden!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardFixture, DirlabelHasExactlyOneTrailingSlash) {
    for (const std::string& typed : {path("src"), path("src") + "/"}) {
        touch("src/a.zip");
        model->setEdbordner(typed);
        model->weiterbtnClick();
        ASSERT_EQ(s().page, 1) << typed;
        EXPECT_EQ(s().dirlabel, path("src") + "/");
        model->zurueckbtnClick();
    }
}

// Every row of the normal path, with the three buttons it leaves.
TEST_F(WizardFixture, NormalPathSetsTheButtonsOfEachTransition) {
    touch("src/a.zip");
    model->setEdbordner(path("src"));

    model->weiterbtnClick();  // 0 -> 1
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().titlelabel, "Zip-Dateien");
    EXPECT_TRUE(s().zurueckbtn.enabled);
    EXPECT_EQ(s().weiterbtn.caption, "&Weiter");

    model->zurueckbtnClick();  // 1 -> 0
    EXPECT_EQ(s().page, 0);
    EXPECT_FALSE(s().zurueckbtn.enabled);
    EXPECT_EQ(s().titlelabel, "Zip-Ordner");

    model->weiterbtnClick();
    model->weiterbtnClick();  // 1 -> 2
    EXPECT_EQ(s().page, 2);
    EXPECT_EQ(s().titlelabel, "Entpack-Optionen");
    EXPECT_EQ(s().weiterbtn.caption, "&Fertig");
    EXPECT_TRUE(s().weiterbtn.bold);
    EXPECT_TRUE(s().zurueckbtn.enabled);

    model->zurueckbtnClick();  // 2 -> 1
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().weiterbtn.caption, "&Weiter");
    EXPECT_FALSE(s().weiterbtn.bold);

    model->weiterbtnClick();
    bool sawRunState = false;
    archiver.onRun = [&](int) {  // 2 -> 3, during the run
        sawRunState = true;
        EXPECT_EQ(s().page, 3);
        EXPECT_EQ(s().titlelabel, "Entpack-Status");
        EXPECT_FALSE(s().zurueckbtn.enabled);
        EXPECT_FALSE(s().weiterbtn.enabled);
        EXPECT_FALSE(s().cancelbtn.enabled);
    };
    model->weiterbtnClick();
    EXPECT_TRUE(sawRunState);
    EXPECT_EQ(s().page, 4);  // 3 -> 4
    EXPECT_EQ(s().titlelabel, "Fertig");
    EXPECT_TRUE(s().zurueckbtn.enabled);
    EXPECT_EQ(s().zurueckbtn.caption, "Neustart");
    EXPECT_TRUE(s().weiterbtn.enabled);
    EXPECT_EQ(s().weiterbtn.caption, "Schließen");
    EXPECT_TRUE(s().weiterbtn.bold);
    EXPECT_FALSE(s().cancelbtn.enabled);

    model->weiterbtnClick();  // 4 -> end, no question
    EXPECT_EQ(view.closes, 1);
    EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(WizardFixture, ZurueckOnFolderPageChangesNothing) {
    model->setEdbordner("x");
    const int refreshes = view.refreshes;
    model->zurueckbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().edbordner, "x");
    EXPECT_FALSE(s().zurueckbtn.enabled);
    EXPECT_GE(view.refreshes, refreshes);
}

TEST_F(WizardFixture, FilesPageRefusesAnEmptyOrUntickedList) {
    std::filesystem::create_directories(root / "empty");
    model->setEdbordner(path("empty"));
    model->weiterbtnClick();
    ASSERT_EQ(s().page, 1);
    EXPECT_TRUE(s().CheckListBox1.empty());
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().titlelabel, "Zip-Dateien");

    model->zurueckbtnClick();
    touch("src/a.zip");
    touch("src/b.zip");
    model->setEdbordner(path("src"));
    model->weiterbtnClick();
    model->nomarkbtnclick();
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(toolkit.texts(),
              (std::vector<std::string>{"Keine Zip-Dateien vorhanden/angegeben!",
                                        "Keine Zip-Dateien vorhanden/angegeben!"}));
}

TEST_F(WizardFixture, TicksSurviveBackFromOptionsButNotFromFiles) {
    touch("src/a.zip");
    touch("src/b.zip");
    model->setEdbordner(path("src"));
    model->weiterbtnClick();
    ASSERT_EQ(s().CheckListBox1.size(), 2u);
    EXPECT_EQ(model->howmanyselected(), 2);
    model->setTick(0, false);
    model->weiterbtnClick();
    model->zurueckbtnClick();
    EXPECT_EQ(model->howmanyselected(), 1);
    EXPECT_FALSE(s().CheckListBox1[0].ticked);

    model->zurueckbtnClick();
    model->weiterbtnClick();
    EXPECT_EQ(model->howmanyselected(), 2);
}

TEST_F(WizardFixture, SubfolderSearchFollowsCheckBox1) {
    touch("src/top.zip");
    touch("src/sub/deeper/inner.zip");
    touch("src/notes.txt");
    model->setEdbordner(path("src"));
    model->weiterbtnClick();
    ASSERT_EQ(s().CheckListBox1.size(), 1u);
    EXPECT_EQ(s().CheckListBox1[0].text, "top.zip");

    model->zurueckbtnClick();
    model->setCheckBox1(true);
    model->weiterbtnClick();
    std::vector<std::string> texts;
    for (const ArchiveEntry& e : s().CheckListBox1)
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"top.zip", "sub/deeper/inner.zip"}));
}

TEST_F(WizardFixture, EbedirIsFilledFromTheSourceOnlyWhileEmpty) {
    touch("src/a.zip");
    model->setEdbordner(path("src"));
    model->weiterbtnClick();
    model->weiterbtnClick();
    EXPECT_EQ(s().ebedir, path("src"));

    model->setEbedir("/elsewhere");
    model->zurueckbtnClick();
    model->weiterbtnClick();
    EXPECT_EQ(s().ebedir, "/elsewhere");
}

TEST_F(WizardFixture, CancelAsksAndClosesOnlyOnYes) {
    toolkit.answers = {BoxAnswer::No, BoxAnswer::Yes};
    model->cancelbtnClick();
    EXPECT_EQ(view.closes, 0);
    EXPECT_EQ(s().page, 0);
    model->cancelbtnClick();
    EXPECT_EQ(view.closes, 1);
    ASSERT_EQ(toolkit.boxes.size(), 2u);
    EXPECT_EQ(toolkit.boxes[0].kind, Box::YesNo);
    EXPECT_EQ(toolkit.boxes[0].text, "Wollen Sie wirklich abbrechen?");
}

TEST_F(WizardFixture, RestartEmptiesFoldersAndCountersButKeepsChoices) {
    walkToOptions({"a.zip", "b.zip"});
    model->setEbedir(path("out"));
    model->setCheckBox3(true);
    model->setRadioGroup1(0);
    archiver.script = {{ProgressType::ByteTotalKnown, "", 10}, {ProgressType::BytesDone, "", 4}};
    model->weiterbtnClick();
    ASSERT_EQ(s().page, 4);

    model->zurueckbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().titlelabel, "Zip-Ordner");
    EXPECT_EQ(s().edbordner, "");
    EXPECT_EQ(s().ebedir, "");
    EXPECT_EQ(s().weiterbtn.caption, "&Weiter");
    EXPECT_FALSE(s().weiterbtn.bold);
    EXPECT_EQ(s().zurueckbtn.caption, "&Zurück");
    EXPECT_FALSE(s().zurueckbtn.enabled);
    EXPECT_TRUE(s().cancelbtn.enabled);
    EXPECT_EQ(s().ProgressBar2.position, 0);
    EXPECT_EQ(s().ProgressBar3.position, 0);
    EXPECT_EQ(s().Label3, "Zip-Datei 0 von 0 bearbeitet");
    EXPECT_EQ(s().Label7, "0 von 0 Bytes entpackt");
    // Kept: choices, list, bar maxima and the last page's texts.
    EXPECT_TRUE(s().CheckBox3);
    EXPECT_EQ(s().RadioGroup1, 0);
    EXPECT_EQ(s().CheckListBox1.size(), 2u);
    EXPECT_EQ(s().ProgressBar3.maximum, 10);
    EXPECT_EQ(s().pageCaptions[4], "Fertig");
    EXPECT_FALSE(s().textlabel5.empty());
}

TEST_F(WizardFixture, MarkingButtons) {
    model->markinvertbtnclick();  // empty list: nothing to do
    model->markallbtnclick();
    EXPECT_TRUE(s().CheckListBox1.empty());

    touch("src/a.zip");
    touch("src/b.zip");
    model->setEdbordner(path("src"));
    model->weiterbtnClick();
    model->setTick(1, false);
    model->markinvertbtnclick();
    EXPECT_FALSE(s().CheckListBox1[0].ticked);
    EXPECT_TRUE(s().CheckListBox1[1].ticked);
    model->nomarkbtnclick();
    EXPECT_EQ(model->howmanyselected(), 0);
    model->markallbtnclick();
    EXPECT_EQ(model->getfcount(), 2);
}

TEST_F(WizardFixture, FolderChoosersFillTheirFieldOrKeepIt) {
    model->setEdbordner("typed");
    model->searchbtn1click();  // cancelled
    EXPECT_EQ(s().edbordner, "typed");
    toolkit.chosenFolders = {"/chosen/src", "/chosen/out"};
    model->searchbtn1click();
    model->searchbtn2click();
    EXPECT_EQ(s().edbordner, "/chosen/src");
    EXPECT_EQ(s().ebedir, "/chosen/out");
    ASSERT_EQ(toolkit.boxes.size(), 3u);
    for (const auto& box : toolkit.boxes) {
        EXPECT_EQ(box.kind, Box::FolderChooser);
        EXPECT_EQ(box.text, "Select Dir");
    }
}

}  // namespace
