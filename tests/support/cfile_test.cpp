// Tests of the path helpers in support/cfile: trailing separator, extension
// cutting and folder creation.
#include "support/cfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fakes/temp_folder.h"

namespace {

// Runs two pure text helpers through tables of cases and the folder creation against a real
// temporary folder. A table row flows through GetParam into a single comparison, so a new text
// case needs only a new row. The folder tests call forcedirs for its effect alone and then look at
// the disk, since they get no result from it that would report success.
struct SeparatorCase {
    // Becomes the end of the test name through the lambda in the instantiation, so it must be
    // unique within its table and made of letters and digits only.
    const char* label;
    std::string path;
    bool wanted;
    std::string expected;
};

class TrailingBackslash : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(TrailingBackslash, AddsOrRemovesOneFinalSeparator) {
    const SeparatorCase& c = GetParam();
    EXPECT_EQ(trailingbackslash(c.path, c.wanted), c.expected);
}

// At most one character changes: "/home/a//" with wanted false becomes "/home/a/", not "/home/a".
// Empty text stays empty even when a separator is wanted, since adding one would turn "no path"
// into the root. The literal "a\\" is the two characters a and backslash; the backslash is no
// separator here, so a slash still follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailingBackslash,
    ::testing::Values(SeparatorCase{"EmptyWanted", "", true, ""},
                      SeparatorCase{"EmptyUnwanted", "", false, ""},
                      SeparatorCase{"Appended", "/home/a", true, "/home/a/"},
                      SeparatorCase{"AlreadyThere", "/home/a/", true, "/home/a/"},
                      SeparatorCase{"Removed", "/home/a/", false, "/home/a"},
                      SeparatorCase{"NothingToRemove", "/home/a", false, "/home/a"},
                      SeparatorCase{"OnlyOneRemoved", "/home/a//", false, "/home/a/"},
                      SeparatorCase{"RootRemoved", "/", false, ""},
                      SeparatorCase{"RootKept", "/", true, "/"},
                      SeparatorCase{"BackslashIsOrdinary", "a\\", true, "a\\/"}),
    [](const auto& info) { return std::string(info.param.label); });

struct ExtensionCase {
    const char* label;
    std::string name;
    std::string expected;
};

class StripExt : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(StripExt, DropsLastExtension) {
    EXPECT_EQ(stripext(GetParam().name), GetParam().expected);
}

// The cut is at the last dot and takes the dot along: "my.archive.zip" gives "my.archive", and
// "name." gives "name". A leading dot gets no special treatment, so ".zip" leaves nothing.
INSTANTIATE_TEST_SUITE_P(Cases, StripExt,
                         ::testing::Values(ExtensionCase{"Simple", "archive.zip", "archive"},
                                           ExtensionCase{"TwoDots", "my.archive.zip", "my.archive"},
                                           ExtensionCase{"NoDot", "README", "README"},
                                           ExtensionCase{"OnlyExtension", ".zip", ""},
                                           ExtensionCase{"EndsInDot", "name.", "name"},
                                           ExtensionCase{"Empty", "", ""},
                                           ExtensionCase{"KeepsCase", "TWO.ZIP", "TWO"},
                                           ExtensionCase{"Umlauts", "Grüße.zip", "Grüße"}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so every test starts with its own temp.
class ForceDirs : public ::testing::Test {
  protected:
    TempFolder temp;
};

TEST_F(ForceDirs, CreatesEveryMissingLevelWithOrWithoutTrailingSeparator) {
    for (const std::string suffix : {"", "/"}) {
        // The suffix length, 0 or 1, gives the bases run0 and run1, so the second pass cannot
        // succeed merely because the first already made the folders.
        std::string base = temp / ("run" + std::to_string(suffix.size()));
        forcedirs(base + "/x/y/z" + suffix);
        EXPECT_TRUE(fs::is_directory(base + "/x/y/z")) << suffix;
    }
}

TEST_F(ForceDirs, ExistingLevelsAreNoError) {
    temp.folder("a/b");
    forcedirs(temp / "a/b/c");
    // The first call had to create only c; this one finds the whole path present.
    forcedirs(temp / "a/b/c");
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
}

TEST_F(ForceDirs, LevelBlockedByFileStopsDeeperLevelsSilently) {
    temp.file("blocked");
    forcedirs(temp / "blocked/inner/deeper");
    EXPECT_TRUE(fs::is_regular_file(temp / "blocked"));
    EXPECT_FALSE(fs::exists(temp / "blocked/inner"));
}

TEST_F(ForceDirs, EmptyTextAndRootCreateNothing) {
    forcedirs("");
    forcedirs("/");
    forcedirs("//");
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A relative path has no root field: its first level is an ordinary folder
// and must be created too, or the deeper levels could never be.
TEST_F(ForceDirs, RelativePathCreatesItsFirstLevel) {
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the checks, or later tests would run from inside this test's folder.
    std::string before = fs::current_path();
    ASSERT_EQ(chdir(temp.path().c_str()), 0);
    forcedirs("out/sub/");
    forcedirs("single");
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(temp / "out/sub"));
    EXPECT_TRUE(fs::is_directory(temp / "single"));
}

}  // namespace
