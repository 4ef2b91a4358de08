// Tests of the recursive file search findfiles: order, filters, relative and
// full names, sub-paths, links and unreadable folders.
#include "support/cfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/fakes/temp_folder.h"

namespace {

using Names = std::vector<std::string>;

Names search(const std::string& folder, const std::string& pattern, bool relative, bool recurse,
             std::deque<std::string> list = {}) {
    findfiles(folder, pattern, list, relative, recurse);
    return Names(list.begin(), list.end());
}

// One tree for all order and filter cases. Its entries sort, case-blind:
// .git .hidden.zip A B notes.txt pipe.zip r1.zip r2.ZIP x.zip Ä.zip \xFF.zip
class FindFilesTree : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp = new TempFolder();
        for (const char* name :
             {"r1.zip", "r2.ZIP", "notes.txt", ".hidden.zip", "Ä.zip", "\xFF.zip", "A/a1.zip",
              "A/a2.zip", "A/deep/d.zip", "B/b1.zip", ".git/g.zip", "x.zip/inner.zip"}) {
            temp->file(name);
        }
        temp->pipe("pipe.zip");
    }
    static void TearDownTestSuite() { delete temp; }
    static TempFolder* temp;
};

TempFolder* FindFilesTree::temp = nullptr;

const Names kRootMatches = {"\xFF.zip", "Ä.zip", "r2.ZIP", "r1.zip", ".hidden.zip"};

Names withprefix(const std::string& prefix, const Names& names) {
    Names out;
    for (const std::string& name : names)
        out.push_back(prefix + name);
    return out;
}

Names recursivematches() {
    Names all = kRootMatches;
    for (const char* name :
         {"x.zip/inner.zip", "B/b1.zip", "A/a2.zip", "A/a1.zip", "A/deep/d.zip"}) {
        all.push_back(name);
    }
    return all;
}

TEST_F(FindFilesTree, RecursiveOrderIsOwnFilesReversedThenSubFoldersLastToFirst) {
    // .git is hidden and not entered; x.zip is a folder: entered, not listed;
    // the pipe is not a file; names keep their case.
    EXPECT_EQ(search(temp->path(), "*.zip", true, true), recursivematches());
}

TEST_F(FindFilesTree, TrailingSeparatorOnRootMakesNoDifference) {
    EXPECT_EQ(search(temp->path() + "/", "*.zip", true, true), recursivematches());
}

struct SearchCase {
    const char* label;
    std::string pattern;
    bool relative;
    bool recurse;
    Names expected;  // relative names; the root is put in front for full names
};

class FindFilesCases : public FindFilesTree, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindFilesCases, ListsExpectedNames) {
    const SearchCase& c = GetParam();
    Names expected = c.relative ? c.expected : withprefix(temp->path() + "/", c.expected);
    EXPECT_EQ(search(temp->path(), c.pattern, c.relative, c.recurse), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindFilesCases,
    ::testing::Values(
        SearchCase{"RootOnly", "*.zip", true, false, kRootMatches},
        SearchCase{"FullNames", "*.zip", false, true, recursivematches()},
        SearchCase{"CaseBlindPattern", "R?.zip", true, false, {"r2.ZIP", "r1.zip"}},
        SearchCase{"OtherPattern", "*.txt", true, true, {"notes.txt"}},
        SearchCase{"SubPath", "A/*.zip", true, true, {"A/a2.zip", "A/a1.zip", "A/deep/d.zip"}},
        SearchCase{"SubPathFullNames", "A/deep/*.zip", false, false, {"A/deep/d.zip"}},
        SearchCase{"HiddenFolderNamedInSubPath", ".git/*.zip", true, false, {".git/g.zip"}},
        SearchCase{"MissingSubPath", "nowhere/*.zip", true, true, {}},
        SearchCase{"NoMatch", "*.rar", true, true, {}},
        SearchCase{"EmptyPattern", "", true, true, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FindFilesTree, KeepsEarlierContentBehindNewNames) {
    Names found = search(temp->path(), "r1.zip", true, false, {"earlier1", "earlier2"});
    EXPECT_EQ(found, (Names{"r1.zip", "earlier1", "earlier2"}));
}

TEST(FindFiles, MissingOrEmptyRootAddsNothing) {
    EXPECT_TRUE(search("/nonexistent/ravelbox/root", "*.zip", true, true).empty());
    EXPECT_TRUE(search("", "*.zip", true, true).empty());
}

// Links: each folder is entered once, whichever way it is reached; links to
// files count as files, broken links as nothing.
TEST(FindFiles, LinksEnterEachFolderOnceAndEnd) {
    TempFolder temp;
    temp.file("A/a.zip");
    temp.link("..", "A/up");   // back to the root: a cycle
    temp.link(".", "A/self");  // to itself
    temp.link("A", "L");       // a second way into A, enumerated after it
    temp.link("A/a.zip", "link.zip");
    temp.link("missing.zip", "broken.zip");
    EXPECT_EQ(search(temp.path(), "*.zip", true, true), (Names{"link.zip", "A/a.zip"}));
}

TEST(FindFiles, LinkedFolderEnumeratedFirstIsTheOneEntered) {
    TempFolder temp;
    temp.file("Z/z.zip");
    temp.link("Z", "B");
    EXPECT_EQ(search(temp.path(), "*.zip", true, true), (Names{"B/z.zip"}));
}

TEST(FindFiles, UnreadableFolderIsPassedOver) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TempFolder temp;
    temp.file("open/o.zip");
    temp.file("closed/c.zip");
    chmod((temp / "closed").c_str(), 0);
    Names found = search(temp.path(), "*.zip", true, true);
    chmod((temp / "closed").c_str(), 0700);
    EXPECT_EQ(found, (Names{"open/o.zip"}));
}

}  // namespace
