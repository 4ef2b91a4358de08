// Tests of the folder chooser call and the folder test (support/cdialog).
#include "support/cdialog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"

namespace {

// Checks the folder test against real entries in a temporary folder, and the chooser call against
// a fake toolkit whose answers are set beforehand through chosenFolders. With no answer queued,
// the fake stands for a user who cancels. The chooser's outcome is read from both the returned
// bool and the path argument, which must agree: false goes with an empty path.
TEST(DirExists, TellsFoldersFromEverythingElse) {
    TempFolder temp;
    temp.file("file.zip");
    temp.folder("dir");
    temp.link("dir", "dirlink");
    temp.link("missing", "broken");
    struct Row {
        std::string path;
        bool expected;
    };
    for (const Row& row :
         {Row{"", false}, Row{temp / "missing", false}, Row{temp / "file.zip", false},
          Row{temp / "file.zip/", false}, Row{temp / "broken", false}, Row{temp / "dir", true},
          Row{temp / "dir/", true}, Row{temp / "dirlink", true}, Row{"/", true}}) {
        EXPECT_EQ(direxists(row.path), row.expected) << row.path;
    }
}

TEST(SelectDir, CancelEmptiesPathAndReturnsFalse) {
    FakeToolkit toolkit;
    // Starts non-empty so that the check below can tell a cleared path from one that was left
    // alone.
    std::string path = "earlier";
    EXPECT_FALSE(selectdir(toolkit, "Select Dir", "Desktop", path));
    EXPECT_EQ(path, "");
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].kind, FakeToolkit::BoxKind::FolderChooser);
    EXPECT_EQ(toolkit.boxes[0].text, "Select Dir");
}

TEST(SelectDir, ConfirmedFolderIsReturnedAsChosen) {
    FakeToolkit toolkit;
    // Answers are used up in order, one per call: the first call yields "/", the second
    // "/home/user/Archive".
    toolkit.chosenFolders = {"/", "/home/user/Archive"};
    std::string path;
    EXPECT_TRUE(selectdir(toolkit, "Select Dir", "Desktop", path));
    EXPECT_EQ(path, "/");
    EXPECT_TRUE(selectdir(toolkit, "Select Dir", "Desktop", path));
    EXPECT_EQ(path, "/home/user/Archive");
}

TEST(SelectDir, ConfirmationWithoutFolderCountsAsCancel) {
    FakeToolkit toolkit;
    toolkit.chosenFolders = {""};
    std::string path = "earlier";
    EXPECT_FALSE(selectdir(toolkit, "Select Dir", "Desktop", path));
    EXPECT_EQ(path, "");
}

}  // namespace
