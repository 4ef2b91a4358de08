// Tests of the field splitting in support/cstring.
#include "support/cstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down how text is split into fields at a single delimiter character, once by counting the
// fields and once by fetching one by its number. Both tables follow the same rule: each delimiter
// ends one field and starts another, even at the edges or next to another delimiter, so empty
// fields count. Empty text is the exception and has no fields at all.
struct CountCase {
    const char* label;
    std::string text;
    char delimiter;
    unsigned expected;
};

class TokenCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(TokenCount, CountsFields) {
    const CountCase& c = GetParam();
    EXPECT_EQ(tokencount(c.text, c.delimiter), c.expected);
}

// Builds "f1/f2/f3" for a count of 3, so field n holds "f" followed by n and a wrong position
// shows in the value. The first field is there from the start, so a count of 0 also gives "f1".
std::string manyfields(unsigned count) {
    std::string text = "f1";
    for (unsigned i = 2; i <= count; ++i)
        text += "/f" + std::to_string(i);
    return text;
}

// The count is the number of delimiters plus one: "a#b##" has three and gives 4, and a lone "/"
// gives 2. The row with 300 fields goes past what an 8-bit counter can hold.
INSTANTIATE_TEST_SUITE_P(Cases, TokenCount,
                         ::testing::Values(CountCase{"Empty", "", '/', 0},
                                           CountCase{"NoDelimiter", "abc", '/', 1},
                                           CountCase{"ThreeFields", "a/b/c", '/', 3},
                                           CountCase{"TrailingDelimiter", "a/b/c/", '/', 4},
                                           CountCase{"LoneDelimiter", "/", '/', 2},
                                           CountCase{"OnlyDelimiters", "///", '/', 4},
                                           CountCase{"HashDelimiter", "a#b##", '#', 4},
                                           CountCase{"OtherDelimiterIgnored", "a.b/c", '.', 2},
                                           CountCase{"LongerThan255", manyfields(300), '/', 300}),
                         [](const auto& info) { return std::string(info.param.label); });

struct TokenCase {
    const char* label;
    std::string text;
    char delimiter;
    // Counted from 1; 0 is accepted and names no field.
    unsigned number;
    std::string expected;
};

class GetToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(GetToken, ReturnsFieldOrEmpty) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(gettoken(c.text, c.delimiter, c.number), c.expected);
}

// In "a//b" field 1 is "a", field 2 is empty and field 3 is "b". An empty result alone does not
// tell an empty field from a missing one: field 3 of "a/b/" exists, field 4 of "a/b/c" does not,
// and both give "". The number 4000000000 fits a 32-bit unsigned but not a signed int, so it must
// not wrap to a small or negative index.
INSTANTIATE_TEST_SUITE_P(Cases, GetToken,
                         ::testing::Values(TokenCase{"Middle", "a/b/c", '/', 2, "b"},
                                           TokenCase{"Last", "a/b/c", '/', 3, "c"},
                                           TokenCase{"First", "ab/c", '/', 1, "ab"},
                                           TokenCase{"BeyondLast", "a/b/c", '/', 4, ""},
                                           TokenCase{"NumberZero", "a/b/c", '/', 0, ""},
                                           TokenCase{"LeadingDelimiter", "/abc", '/', 1, ""},
                                           TokenCase{"AfterLeadingDelimiter", "/abc", '/', 2,
                                                     "abc"},
                                           TokenCase{"WholeText", "abc", '/', 1, "abc"},
                                           TokenCase{"EmptyText", "", '/', 1, ""},
                                           TokenCase{"BetweenAdjacent", "a//b", '/', 2, ""},
                                           TokenCase{"AfterAdjacent", "a//b", '/', 3, "b"},
                                           TokenCase{"EmptyLastField", "a/b/", '/', 3, ""},
                                           TokenCase{"HashDelimiter", "x#y#z", '#', 2, "y"},
                                           TokenCase{"Umlauts", "Ä/Öl/ü", '/', 2, "Öl"},
                                           TokenCase{"Field300", manyfields(300), '/', 300, "f300"},
                                           TokenCase{"HugeNumber", "a/b", '/', 4000000000u, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
