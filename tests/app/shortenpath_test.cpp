// The path-shortening rule for labels, with a fixed width per character.
#include <gtest/gtest.h>

#include "app/shortenpath.h"
#include "tests/app/wizard_fakes.h"

namespace {

// One case: its name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
struct ShortenRow {
    const char* name;
    const char* path;
    int width;  // pixels; 10 per character
    const char* expected;
};

class Shorten : public ::testing::TestWithParam<ShortenRow> {};

TEST_P(Shorten, ReplacesLeadingFoldersUntilItFits) {
    FixedWidthMeasure measure;
    EXPECT_EQ(shortenpath(GetParam().path, measure, GetParam().width), GetParam().expected);
}

// The limit is inclusive: "/.../username/a.zip" has 19 characters and just fits 190. At 140 the 15
// characters of ".../archive.zip" need 150, so the dots go too. The bare name is the last resort
// and stays whole even at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shorten,
    ::testing::Values(
        ShortenRow{"Fits", "subfolder/deep/archive.zip", 260, "subfolder/deep/archive.zip"},
        ShortenRow{"FirstFolder", "subfolder/deep/archive.zip", 200, ".../deep/archive.zip"},
        ShortenRow{"SecondFolder", "subfolder/deep/archive.zip", 150, ".../archive.zip"},
        ShortenRow{"BareName", "subfolder/deep/archive.zip", 140, "archive.zip"},
        ShortenRow{"NameNeverCut", "subfolder/deep/archive.zip", 10, "archive.zip"},
        ShortenRow{"NoFolders", "archive.zip", 10, "archive.zip"},
        ShortenRow{"RootKept", "/home/username/a.zip", 190, "/.../username/a.zip"},
        ShortenRow{"RootGoesLast", "/home/username/a.zip", 80, "a.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
