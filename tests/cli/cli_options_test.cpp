// The argument parser: modes, option spellings, values and usage errors.
#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace {

struct ParseRow {
    const char* name;
    std::vector<std::string> args;
    CliMode mode;
    std::string error;  // expected start of the error text, empty for success
};

class ParseTable : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseTable, ModeOrError) {
    const ParseRow& row = GetParam();
    CliParse parse = parseCommandLine(row.args);
    if (row.error.empty()) {
        EXPECT_TRUE(parse.ok()) << parse.error;
        EXPECT_EQ(parse.options.mode, row.mode);
    } else {
        EXPECT_EQ(parse.error.rfind(row.error, 0), 0u) << parse.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ParseTable,
    ::testing::Values(
        ParseRow{"NoArguments", {}, CliMode::Help, ""},
        ParseRow{"UnknownBeforeHelp", {"--bogus", "-h"}, CliMode::Help, "Unbekannte Option"},
        ParseRow{"HelpAfterBatch", {"--batch", "x", "--help"}, CliMode::Help, ""},
        ParseRow{"Version", {"--version"}, CliMode::Version, ""},
        ParseRow{"VersionShort", {"-V"}, CliMode::Version, ""},
        ParseRow{"VersionAfterBatch", {"--batch", "x", "-V"}, CliMode::Version, ""},
        ParseRow{"Batch", {"--batch", "src"}, CliMode::Batch, ""},
        ParseRow{"BatchInline", {"--batch=src"}, CliMode::Batch, ""},
        ParseRow{"List", {"--list", "a.zip"}, CliMode::List, ""},
        ParseRow{"BatchWithoutFolder", {"--batch"}, CliMode::Help, "Kein Ordner angegeben!"},
        ParseRow{"ListWithoutArchive", {"--list"}, CliMode::Help, "Keine Zip-Datei angegeben!"},
        ParseRow{"DestWithoutValue", {"--batch", "s", "-d"}, CliMode::Help, "Wert fehlt"},
        ParseRow{"BothModes", {"--batch", "s", "--list", "a"}, CliMode::Help, "--batch und"},
        ParseRow{"OptionsOnly", {"-r"}, CliMode::Help, "Bitte --batch"},
        ParseRow{"UnknownLong", {"--batch", "s", "--fast"}, CliMode::Help, "Unbekannte Option"},
        ParseRow{
            "FlagWithValue", {"--batch", "s", "--recurse=1"}, CliMode::Help, "Unbekannte Option"},
        ParseRow{"Stray", {"--batch", "s", "extra"}, CliMode::Help, "Unerwartetes Argument"},
        ParseRow{"BadLayout",
                 {"--batch", "s", "--layout", "flat"},
                 CliMode::Help,
                 "Ungültiges Verzeichnis-Layout"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliOptions, BatchOptionsInEverySpelling) {
    CliParse shortForms = parseCommandLine(
        {"--batch", "src", "-r", "-d", "out", "-p", "pw", "-q", "--layout", "base"});
    ASSERT_TRUE(shortForms.ok()) << shortForms.error;
    const CliOptions& s = shortForms.options;
    EXPECT_EQ(s.source, "src");
    EXPECT_TRUE(s.recurse);
    EXPECT_EQ(s.dest, "out");
    EXPECT_TRUE(s.passwordGiven);
    EXPECT_EQ(s.password, "pw");
    EXPECT_TRUE(s.quiet);
    EXPECT_EQ(s.layout, TargetLayout::Base);
    EXPECT_TRUE(s.folderNames);
    EXPECT_FALSE(s.overwrite);

    CliParse longForms =
        parseCommandLine({"--recurse", "--dest=out", "--password=a=b", "--no-folder-names",
                          "--overwrite", "--quiet", "--layout=per-archive", "--batch", "src"});
    ASSERT_TRUE(longForms.ok()) << longForms.error;
    const CliOptions& l = longForms.options;
    EXPECT_EQ(l.mode, CliMode::Batch);
    EXPECT_TRUE(l.recurse);
    EXPECT_EQ(l.dest, "out");
    EXPECT_EQ(l.password, "a=b");
    EXPECT_FALSE(l.folderNames);
    EXPECT_TRUE(l.overwrite);
    EXPECT_EQ(l.layout, TargetLayout::PerArchive);
}

TEST(CliOptions, DefaultsMatchTheWizardsFirstPage) {
    CliParse parse = parseCommandLine({"--batch", "src"});
    ASSERT_TRUE(parse.ok());
    EXPECT_FALSE(parse.options.recurse);
    EXPECT_EQ(parse.options.layout, TargetLayout::PerArchive);
    EXPECT_TRUE(parse.options.folderNames);
    EXPECT_FALSE(parse.options.overwrite);
    EXPECT_FALSE(parse.options.passwordGiven);
    EXPECT_TRUE(parse.options.dest.empty());
}

TEST(CliOptions, ValuesThatLookLikeOptionsAreValues) {
    // A folder or password may begin with a dash; the value slot takes it.
    CliParse parse = parseCommandLine({"--batch", "-r", "-p", "--overwrite"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.options.source, "-r");
    EXPECT_EQ(parse.options.password, "--overwrite");
    EXPECT_FALSE(parse.options.recurse);
    EXPECT_FALSE(parse.options.overwrite);
}

TEST(CliOptions, PasswordArgumentIsFound) {
    EXPECT_EQ(passwordArgumentIndex({"--batch", "s", "-p", "pw"}), 3);
    EXPECT_EQ(passwordArgumentIndex({"--password=pw", "--batch", "s"}), 0);
    // "-p" as the value of -d is a folder name, not the password option.
    EXPECT_EQ(passwordArgumentIndex({"-d", "-p", "--batch", "s"}), -1);
    EXPECT_EQ(passwordArgumentIndex({"--batch", "s", "-p"}), -1);
}

}  // namespace
