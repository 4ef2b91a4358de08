// Name rules in isolation: the IBM437 table against Python's codec, the
// decoding order, safe paths and link targets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/names.h"

namespace {

using namespace unpacker;

TEST(Cp437, MatchesPythonsCodec) {
    std::string bytes;
    // An int counter, because an unsigned char could never pass 0xFF and the loop would not end.
    for (int b = 0x80; b <= 0xFF; ++b) {
        bytes += static_cast<char>(b);
    }
    // Python decodes the same 128 bytes in the same order and writes through stdout.buffer, so its
    // own output encoding plays no part.
    std::string command = std::string(RAVELBOX_PYTHON) +
                          " -c \"import sys; sys.stdout.buffer.write(bytes(range(128, 256))"
                          ".decode('cp437').encode('utf-8'))\"";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string expected;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        expected.append(buffer, n);
    }
    // Checks the exit status before comparing, so a failed Python run is not mistaken for a wrong
    // table.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(cp437ToUtf8(bytes), expected);
}

TEST(DecodeName, FlagThenUnicodeFieldThenUtf8ThenCp437) {
    // One entry is changed step by step. The byte 0x84 alone is no valid UTF-8, so the first name
    // falls through to cp437, where it is ä.
    ZipEntry e;
    e.rawName = "\x84.txt";
    EXPECT_EQ(decodeEntryName(e), "ä.txt");
    e.unicodeName = "Ü.txt";
    EXPECT_EQ(decodeEntryName(e), "Ü.txt");
    // Has to be cleared first: the Unicode field outranks the raw name and would still give Ü.txt.
    e.unicodeName.reset();
    e.rawName = "\xC3\xA4.txt";  // valid UTF-8 without the flag stays UTF-8
    EXPECT_EQ(decodeEntryName(e), "ä.txt");
    e.flags = 0x0800;
    EXPECT_EQ(decodeEntryName(e), "ä.txt");
}

struct SafeCase {
    std::string name;
    bool backslashSeparates;
    std::string expected;  // parts joined by '/', or "!" when refused
};

class SafeNameTest : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeNameTest, GivesARelativePathOrRefuses) {
    SafeName safe = makeSafeName(GetParam().name, GetParam().backslashSeparates);
    std::string joined;
    for (const std::string& part : safe.parts) {
        joined += (joined.empty() ? "" : "/") + part;
    }
    EXPECT_EQ(safe.problem.empty() ? joined : "!", GetParam().expected) << safe.problem;
}

// Single dots and empty parts drop out, so ./a//b/ becomes a/b, while ./ leaves nothing and is
// refused. Climbing by backslashes is refused even where they do not separate. A single letter
// before a colon is refused, as in a:b/c, but ab:c stays.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(SafeCase{"a/b.txt", false, "a/b.txt"}, SafeCase{"./a//b/", false, "a/b"},
                      SafeCase{"a\\b", true, "a/b"}, SafeCase{"a\\b", false, "a\\b"},
                      SafeCase{"a/../b", false, "!"}, SafeCase{"..", false, "!"},
                      SafeCase{"/etc/x", false, "!"}, SafeCase{"c:/x", false, "!"},
                      SafeCase{"x\\..\\..\\y", false, "!"}, SafeCase{"\\x", false, "!"},
                      SafeCase{"./", false, "!"}, SafeCase{"tab\there", false, "tab_here"},
                      SafeCase{"a:b/c", false, "!"}, SafeCase{"ab:c", false, "ab:c"}));

// The number is how many folders deep the link lies. a/../../x climbs only one level net, within
// the depth of 2, yet is refused because a climb follows a name.
TEST(LinkTarget, StaysInsideOnlyWithLeadingClimbsWithinDepth) {
    EXPECT_TRUE(linkTargetStaysInside("file", 0));
    EXPECT_TRUE(linkTargetStaysInside("../x", 1));
    EXPECT_TRUE(linkTargetStaysInside("./../../x/y", 2));
    EXPECT_FALSE(linkTargetStaysInside("../x", 0));
    EXPECT_FALSE(linkTargetStaysInside("a/../../x", 2));
    EXPECT_FALSE(linkTargetStaysInside("/x", 3));
    EXPECT_FALSE(linkTargetStaysInside("", 3));
}

TEST(Pattern, StarAndQuestionMarkOverCharacters) {
    EXPECT_TRUE(matchPattern("*", ""));
    EXPECT_TRUE(matchPattern("a*b*c", "aXbYbZc"));
    EXPECT_FALSE(matchPattern("a*b*c", "aXbYbZ"));
    EXPECT_TRUE(matchPattern("?.txt", "ä.txt"));  // one character, two bytes
    EXPECT_FALSE(matchPattern("??.txt", "ä.txt"));
    EXPECT_TRUE(matchPattern("**/x", "a/b/x"));
}

}  // namespace
