// Page navigation of the wizard model: start state, the page checks and their
// messages, the button states of every transition, marking and the choosers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/wizard_fakes.h"

namespace {

using Box = FakeToolkit::BoxKind;

TEST_F(WizardFixture, StartsOnFolderPage) {
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().title, "Zip-Ordner");
    EXPECT_EQ(s().windowCaption, "Ravelbox");
    // The "&" marks the shortcut letter of the button and belongs to the caption the model hands
    // out.
    EXPECT_EQ(s().backButton.caption, "&Zurück");
    EXPECT_FALSE(s().backButton.enabled);
    EXPECT_EQ(s().nextButton.caption, "&Weiter");
    EXPECT_TRUE(s().nextButton.enabled);
    EXPECT_FALSE(s().nextButton.bold);
    EXPECT_TRUE(s().cancelButton.enabled);
    EXPECT_TRUE(s().infoButton.enabled);
    EXPECT_FALSE(s().secondRunButton.visible);
    // These defaults decide what a user gets who clicks straight through: layout 1, folder names
    // kept, nothing overwritten.
    EXPECT_EQ(s().targetLayout, 1);
    EXPECT_TRUE(s().useFolderNames);
    EXPECT_FALSE(s().overwrite);
    EXPECT_FALSE(s().includeSubfolders);
}

// Builds its own model instead of using the fixture, since the library has to be made unavailable
// before FormCreate looks at it.
TEST(WizardAbout, InfoButtonFollowsTheAboutLibrary) {
    FakeToolkit toolkit;
    FakeArchiver archiver(toolkit);
    FakeAbout about;
    FixedWidthMeasure measure;
    about.available = false;
    WizardModel model(toolkit, archiver, about, measure);
    model.FormCreate();
    EXPECT_FALSE(model.state().infoButton.enabled);
    // Loading and freeing stay paired even when the library turned out to be unavailable.
    model.FormDestroy();
    EXPECT_EQ(about.loads, 1);
    EXPECT_EQ(about.frees, 1);
}

TEST_F(WizardFixture, InfoButtonShowsTheAboutBox) {
    model->infobtnClick();
    EXPECT_EQ(about.shows, 1);
}

struct FolderRefusal {
    // Ends up in the test's name, so it consists of letters and is different in each row.
    const char* name;
    std::string folder;  // "@" stands for the fixture's root
    const char* message;
};

// Combines the wizard's fixture with a table row, so each refusal starts from a fresh model on
// page 0.
class FolderPageRefusal : public WizardFixture,
                          public ::testing::WithParamInterface<FolderRefusal> {};

TEST_P(FolderPageRefusal, StaysOnPageZeroWithItsMessage) {
    std::string folder = GetParam().folder;
    // The root folder is made when the test runs, while the table is built before that. The "@" is
    // therefore replaced only here.
    if (!folder.empty() && folder[0] == '@')
        folder = root.string() + folder.substr(1);
    // Needed by the "AFile" row, where the path exists but is no folder. In the other rows it does
    // no harm.
    touch("afile.zip");
    model->setSourceFolder(folder);
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().title, "Zip-Ordner");
    // Exactly one message. The check comes before the box is read, so an empty list ends the test
    // instead of being indexed.
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].kind, Box::Message);
    EXPECT_EQ(toolkit.boxes[0].text, GetParam().message);
    EXPECT_FALSE(s().backButton.enabled);
}

// Blanks are not trimmed away: three of them count as a folder name that cannot be found, not as
// an empty field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPageRefusal,
    ::testing::Values(FolderRefusal{"Empty", "", "Kein Ordner angegeben!"},
                      FolderRefusal{"Blanks", "   ", "Ordner nicht gefunden!"},
                      FolderRefusal{"Missing", "@/nothere", "Ordner nicht gefunden!"},
                      FolderRefusal{"AFile", "@/afile.zip", "Ordner nicht gefunden!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardFixture, DirlabelHasExactlyOneTrailingSlash) {
    // The folder is typed once without and once with a slash at the end, and both must lead to the
    // same listed text, neither missing the slash nor doubling it.
    for (const std::string& typed : {path("src"), path("src") + "/"}) {
        touch("src/a.zip");
        model->setSourceFolder(typed);
        model->weiterbtnClick();
        ASSERT_EQ(s().page, 1) << typed;
        EXPECT_EQ(s().listedFolder, path("src") + "/");
        // Back to page 0, so that the second round starts where a folder can be entered.
        model->zurueckbtnClick();
    }
}

// Every row of the normal path, with the three buttons it leaves.
TEST_F(WizardFixture, NormalPathSetsTheButtonsOfEachTransition) {
    touch("src/a.zip");
    model->setSourceFolder(path("src"));

    model->weiterbtnClick();  // 0 -> 1
    // Each transition is checked on its own, because captions, boldness and enabled states have to
    // be undone on the way back as well.
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().title, "Zip-Dateien");
    EXPECT_TRUE(s().backButton.enabled);
    EXPECT_EQ(s().nextButton.caption, "&Weiter");

    model->zurueckbtnClick();  // 1 -> 0
    EXPECT_EQ(s().page, 0);
    EXPECT_FALSE(s().backButton.enabled);
    EXPECT_EQ(s().title, "Zip-Ordner");

    model->weiterbtnClick();
    model->weiterbtnClick();  // 1 -> 2
    EXPECT_EQ(s().page, 2);
    EXPECT_EQ(s().title, "Entpack-Optionen");
    // The last page before the run announces itself: the next click starts the work, so the
    // caption changes and turns bold.
    EXPECT_EQ(s().nextButton.caption, "&Fertig");
    EXPECT_TRUE(s().nextButton.bold);
    EXPECT_TRUE(s().backButton.enabled);

    model->zurueckbtnClick();  // 2 -> 1
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().nextButton.caption, "&Weiter");
    EXPECT_FALSE(s().nextButton.bold);

    model->weiterbtnClick();
    // The checks of page 3 sit in a callback. Without this flag the test would pass unnoticed if
    // the callback were not reached.
    bool sawRunState = false;
    // Page 3 exists only while the run is going on, so it has to be looked at from inside the
    // archiver.
    archiver.onRun = [&](int) {  // 2 -> 3, during the run
        sawRunState = true;
        EXPECT_EQ(s().page, 3);
        EXPECT_EQ(s().title, "Entpack-Status");
        // All three navigation buttons are off during the run, so a click cannot leave the page
        // underneath it.
        EXPECT_FALSE(s().backButton.enabled);
        EXPECT_FALSE(s().nextButton.enabled);
        EXPECT_FALSE(s().cancelButton.enabled);
    };
    model->weiterbtnClick();
    EXPECT_TRUE(sawRunState);
    EXPECT_EQ(s().page, 4);  // 3 -> 4
    EXPECT_EQ(s().title, "Fertig");
    EXPECT_TRUE(s().backButton.enabled);
    // On the last page the back button no longer goes one page back. It starts the wizard over.
    EXPECT_EQ(s().backButton.caption, "Neustart");
    EXPECT_TRUE(s().nextButton.enabled);
    EXPECT_EQ(s().nextButton.caption, "Schließen");
    EXPECT_TRUE(s().nextButton.bold);
    EXPECT_FALSE(s().cancelButton.enabled);

    // Nothing is left to lose here, so the window closes without the question that the cancel
    // button asks.
    model->weiterbtnClick();  // 4 -> end, no question
    EXPECT_EQ(view.closes, 1);
    // Covers the whole way: no page of the normal path showed a box.
    EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(WizardFixture, ZurueckOnFolderPageChangesNothing) {
    model->setSourceFolder("x");
    const int refreshes = view.refreshes;
    model->zurueckbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().sourceFolder, "x");
    EXPECT_FALSE(s().backButton.enabled);
    // An additional redraw is allowed, so the test only rules out a counter that went backwards.
    // What counts is that page and folder stay.
    EXPECT_GE(view.refreshes, refreshes);
}

TEST_F(WizardFixture, FilesPageRefusesAnEmptyOrUntickedList) {
    // An empty folder passes the check of page 0, because it does exist. The refusal comes when
    // leaving page 1.
    std::filesystem::create_directories(root / "empty");
    model->setSourceFolder(path("empty"));
    model->weiterbtnClick();
    ASSERT_EQ(s().page, 1);
    EXPECT_TRUE(s().archives.empty());
    model->weiterbtnClick();
    EXPECT_EQ(s().page, 1);
    EXPECT_EQ(s().title, "Zip-Dateien");

    model->zurueckbtnClick();
    touch("src/a.zip");
    touch("src/b.zip");
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    // Archives are there now, but none is ticked. The model treats that like an empty list and
    // uses the same words, hence the two equal messages below.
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
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    ASSERT_EQ(s().archives.size(), 2u);
    EXPECT_EQ(model->howmanyselected(), 2);
    // One tick is removed by hand, to see which way back keeps it.
    model->setTick(0, false);
    model->weiterbtnClick();
    // Going back from the options does not search the folder again, so the user's choice is still
    // there.
    model->zurueckbtnClick();
    EXPECT_EQ(model->howmanyselected(), 1);
    EXPECT_FALSE(s().archives[0].ticked);

    model->zurueckbtnClick();
    // Leaving page 0 builds the list anew with everything ticked, so the removed tick is lost.
    model->weiterbtnClick();
    EXPECT_EQ(model->howmanyselected(), 2);
}

TEST_F(WizardFixture, SubfolderSearchFollowsCheckBox1) {
    touch("src/top.zip");
    touch("src/sub/deeper/inner.zip");
    // Not an archive, so it must not turn up in either search.
    touch("src/notes.txt");
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    ASSERT_EQ(s().archives.size(), 1u);
    EXPECT_EQ(s().archives[0].text, "top.zip");

    // The search happens when page 0 is left, so the setting has to be changed there to have an
    // effect.
    model->zurueckbtnClick();
    model->setIncludeSubfolders(true);
    model->weiterbtnClick();
    std::vector<std::string> texts;
    for (const ArchiveEntry& e : s().archives)
        texts.push_back(e.text);
    // The order is checked too: the archive in the folder itself comes before the one further
    // down. Texts are relative to the source folder, which keeps equal names apart.
    EXPECT_EQ(texts, (std::vector<std::string>{"top.zip", "sub/deeper/inner.zip"}));
}

TEST_F(WizardFixture, ByteSplitSetIsOneEntryNamedByItsFirstPiece) {
    touch("src/top.zip");
    // The pieces of a file cut at fixed sizes carry numbers after ".zip". Offering each as a row
    // would let the user tick fragments.
    for (const char* piece : {"src/big.zip.001", "src/big.zip.002", "src/big.zip.003"})
        touch(piece);
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    std::vector<std::string> texts;
    for (const ArchiveEntry& e : s().archives)
        texts.push_back(e.text);
    std::sort(texts.begin(), texts.end());
    // The set goes by piece 001, the one that holds the start of the archive.
    EXPECT_EQ(texts, (std::vector<std::string>{"big.zip.001", "top.zip"}));
}

TEST_F(WizardFixture, EbedirIsFilledFromTheSourceOnlyWhileEmpty) {
    touch("src/a.zip");
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    model->weiterbtnClick();
    // The field was empty on entering the options, so it gets the source folder as a suggestion.
    EXPECT_EQ(s().baseFolder, path("src"));

    // Entering the options a second time must not replace what the user has chosen.
    model->setBaseFolder("/elsewhere");
    model->zurueckbtnClick();
    model->weiterbtnClick();
    EXPECT_EQ(s().baseFolder, "/elsewhere");
}

TEST_F(WizardFixture, CancelAsksAndClosesOnlyOnYes) {
    // Used in order: the first click is declined, the second confirmed.
    toolkit.answers = {BoxAnswer::No, BoxAnswer::Yes};
    model->cancelbtnClick();
    // After the "No" the window is still open and the page unchanged.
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
    model->setBaseFolder(path("out"));
    model->setOverwrite(true);
    model->setTargetLayout(0);
    // Stops at 4 of 10 bytes, so the byte bar stands above zero and the reset below has something
    // to clear.
    archiver.script = {{ProgressType::ByteTotalKnown, "", 10}, {ProgressType::BytesDone, "", 4}};
    model->weiterbtnClick();
    ASSERT_EQ(s().page, 4);

    // On page 4 this is the restart button.
    model->zurueckbtnClick();
    EXPECT_EQ(s().page, 0);
    EXPECT_EQ(s().title, "Zip-Ordner");
    // Both folders are cleared, so the next round cannot run on the old ones by mistake. The
    // source folder has to be given again.
    EXPECT_EQ(s().sourceFolder, "");
    EXPECT_EQ(s().baseFolder, "");
    EXPECT_EQ(s().nextButton.caption, "&Weiter");
    EXPECT_FALSE(s().nextButton.bold);
    EXPECT_EQ(s().backButton.caption, "&Zurück");
    EXPECT_FALSE(s().backButton.enabled);
    EXPECT_TRUE(s().cancelButton.enabled);
    // Only the positions go back to zero. The maximum of 10 stays until the next run announces a
    // new total.
    EXPECT_EQ(s().archiveProgress.position, 0);
    EXPECT_EQ(s().byteProgress.position, 0);
    EXPECT_EQ(s().archiveCounter, "Zip-Datei 0 von 0 bearbeitet");
    EXPECT_EQ(s().byteCounter, "0 von 0 Bytes entpackt");
    // Kept: choices, list, bar maxima and the last page's texts.
    EXPECT_TRUE(s().overwrite);
    EXPECT_EQ(s().targetLayout, 0);
    // The old list stays in the model for now and is replaced when page 0 is left again.
    EXPECT_EQ(s().archives.size(), 2u);
    EXPECT_EQ(s().byteProgress.maximum, 10);
    EXPECT_EQ(s().pageCaptions[4], "Fertig");
    EXPECT_FALSE(s().closingText.empty());
}

TEST_F(WizardFixture, MarkingButtons) {
    // The marking buttons have to cope with a list that has not been filled yet.
    model->markinvertbtnclick();  // empty list: nothing to do
    model->markallbtnclick();
    EXPECT_TRUE(s().archives.empty());

    touch("src/a.zip");
    touch("src/b.zip");
    model->setSourceFolder(path("src"));
    model->weiterbtnClick();
    // One row on and one row off, so inverting has to change both. Simply ticking or unticking
    // everything would be noticed.
    model->setTick(1, false);
    model->markinvertbtnclick();
    EXPECT_FALSE(s().archives[0].ticked);
    EXPECT_TRUE(s().archives[1].ticked);
    model->nomarkbtnclick();
    EXPECT_EQ(model->howmanyselected(), 0);
    model->markallbtnclick();
    EXPECT_EQ(model->getfcount(), 2);
}

TEST_F(WizardFixture, FolderChoosersFillTheirFieldOrKeepIt) {
    model->setSourceFolder("typed");
    // No folder is lined up for the chooser, which acts like a cancelled dialog. What was typed
    // must survive.
    model->searchbtn1click();  // cancelled
    EXPECT_EQ(s().sourceFolder, "typed");
    // Handed out in order: the first chooser belongs to the source folder, the second to the base
    // folder.
    toolkit.chosenFolders = {"/chosen/src", "/chosen/out"};
    model->searchbtn1click();
    model->searchbtn2click();
    EXPECT_EQ(s().sourceFolder, "/chosen/src");
    EXPECT_EQ(s().baseFolder, "/chosen/out");
    // The cancelled chooser counts as well, since the dialog did open.
    ASSERT_EQ(toolkit.boxes.size(), 3u);
    for (const auto& box : toolkit.boxes) {
        EXPECT_EQ(box.kind, Box::FolderChooser);
        EXPECT_EQ(box.text, "Select Dir");
    }
}

}  // namespace
