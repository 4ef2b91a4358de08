// Tests of the folder enumeration (platform/files/folderlisting).
#include "platform/files/folderlisting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/temp_folder.h"

namespace {

// Lists a small folder tree through listfolder and compares the entries as plain strings. The
// helper adds a slash to folders and a suffix to hidden entries, so one vector comparison checks
// order, kind and hidden flag together. The fixture builds the same tree anew for each test.
std::vector<std::string> names(const FolderListing& listing) {
    std::vector<std::string> out;
    for (const FolderEntry& entry : listing.entries) {
        out.push_back(entry.name + (entry.kind == EntryKind::Folder ? "/" : "") +
                      (entry.hidden ? " hidden" : ""));
    }
    return out;
}

class FolderListingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // "b.zip" and "B.zip" must become two files, so the temporary folder needs a
        // case-sensitive file system.
        for (const char* name : {"b.zip", "B.zip", "a.ZIP", "Ä.zip", "c.txt", ".h.zip", "sub/x"}) {
            temp.file(name);
        }
        temp.folder("Dir.zip");
        temp.pipe("p.zip");
        // Link targets are relative to the folder holding the link; "gone" is never created.
        temp.link("sub", "link");
        temp.link("b.zip", "linked.zip");
        temp.link("gone", "broken.zip");
    }
    TempFolder temp;
};

TEST_F(FolderListingTest, SortsCaseBlindWithRawBytesBreakingTies) {
    // "sub" and "link" appear although they do not match the pattern, while the pipe and the
    // broken link stay out. "B.zip" precedes "b.zip" because byte 0x42 is below 0x62.
    FolderListing listing = listfolder(temp.path(), "*.zip", FolderScope::FilesAndFolders);
    ASSERT_TRUE(listing.opened);
    EXPECT_EQ(names(listing),
              (std::vector<std::string>{".h.zip hidden", "a.ZIP", "B.zip", "b.zip", "Dir.zip/",
                                        "link/", "linked.zip", "sub/", "Ä.zip"}));
}

TEST_F(FolderListingTest, FilesOnlyLeavesFoldersOut) {
    FolderListing listing = listfolder(temp.path() + "/", "?.zip", FolderScope::FilesOnly);
    EXPECT_EQ(names(listing), (std::vector<std::string>{"a.ZIP", "B.zip", "b.zip", "Ä.zip"}));
}

TEST_F(FolderListingTest, LinkAndTargetShareTheirIdentity) {
    FolderListing viaLink = listfolder(temp / "link", "*", FolderScope::FilesOnly);
    FolderListing direct = listfolder(temp / "sub", "*", FolderScope::FilesOnly);
    FolderListing parent = listfolder(temp.path(), "*", FolderScope::FilesOnly);
    EXPECT_EQ(viaLink.identity, direct.identity);
    EXPECT_NE(parent.identity, direct.identity);
    EXPECT_EQ(names(viaLink), (std::vector<std::string>{"x"}));
}

TEST_F(FolderListingTest, MissingFolderOrFileIsNotOpened) {
    // The second path exists but is a file, and the last one is empty.
    for (const std::string& path : {temp / "missing", temp / "c.txt", std::string()}) {
        FolderListing listing = listfolder(path, "*", FolderScope::FilesAndFolders);
        EXPECT_FALSE(listing.opened) << path;
        EXPECT_TRUE(listing.entries.empty()) << path;
    }
}

}  // namespace
