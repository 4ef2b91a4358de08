// Tests of the wildcard matcher (platform/files/wildcard).
#include "platform/files/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one parameterised test over a table of patterns and names with the expected verdicts. The
// table pins down that a pattern must cover the whole name, that case is ignored for ASCII letters
// but not for umlauts, and that a question mark takes one character, not one byte.
struct MatchCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    std::string pattern;
    std::string name;
    bool expected;
};

class Wildcard : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcard, MatchesWholeName) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(matcheswildcard(c.pattern, c.name), c.expected);
}

// For "*ü" and "aüü" the first ü fits but does not end the name, so the star must grow and try
// again. The 200-character name has no b; a matcher trying every way to share it among the stars
// would take practically forever.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    ::testing::Values(
        MatchCase{"Extension", "*.zip", "archive.zip", true},
        MatchCase{"ExtensionOtherCase", "*.zip", "ARCHIVE.ZIP", true},
        MatchCase{"PatternUpperCase", "*.ZIP", "archive.zip", true},
        MatchCase{"LongerExtension", "*.zip", "archive.zipx", false},
        MatchCase{"ExtensionOnly", "*.zip", ".zip", true},
        MatchCase{"NoDot", "*.zip", "zip", false}, MatchCase{"StarMatchesEmpty", "*", "", true},
        MatchCase{"EmptyPatternEmptyName", "", "", true}, MatchCase{"EmptyPattern", "", "a", false},
        MatchCase{"QuestionOneCharacter", "r?.zip", "r1.zip", true},
        MatchCase{"QuestionNotZero", "r?.zip", "r.zip", false},
        MatchCase{"QuestionUmlaut", "?.zip", "Ä.zip", true},
        MatchCase{"QuestionBrokenUtf8", "?.zip", "\xFF.zip", true},
        MatchCase{"UmlautsNotFolded", "ä.zip", "Ä.zip", false},
        MatchCase{"UmlautExact", "grüße*", "grüße.zip", true},
        MatchCase{"StarsBackTrack", "a*b*c", "aXbYbZc", true},
        MatchCase{"StarsNoMatch", "a*b*c", "aXbYbZ", false},
        MatchCase{"StarThenQuestion", "*?", "ü", true},
        MatchCase{"StarAfterUmlaut", "*ü", "aüü", true},
        MatchCase{"ManyStarsLongName", "*a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
        MatchCase{"Literal", "name", "NAME", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
