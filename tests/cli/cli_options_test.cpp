// The argument parser: modes, option spellings, values and usage errors.
#include <gtest/gtest.h>

#include <functional>

#include "cli/cli_options.h"

namespace {

struct ParseRow {
    const char* name;
    std::vector<std::string> args;
    // Compared only for rows without an error text; in the others it is a filler value.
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
        // rfind at position 0 tests for a prefix. If the parse reports no error text, the search
        // yields npos and the row fails, so a mistake that is accepted silently is noticed.
        EXPECT_EQ(parse.error.rfind(row.error, 0), 0u) << parse.error;
    }
}

// An unknown option ahead of -h is an error, while --help or -V after a complete --batch wins over
// it. In a group of short options the message names the faulty letter alone, so "-rx" gives "-x"
// and "-qd" gives "-d". After "--" even "--help" is a source. 12M is refused because the memory
// limit takes a plain positive number without a unit.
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
        ParseRow{"Stray", {"--list", "a.zip", "extra"}, CliMode::Help, "Unerwartetes Argument"},
        ParseRow{"OperandWithoutMode", {"src"}, CliMode::Help, "Bitte --batch"},
        ParseRow{
            "UnknownShortInGroup", {"--batch", "s", "-rx"}, CliMode::Help, "Unbekannte Option: -x"},
        ParseRow{"UnknownLongNamed",
                 {"--batch", "s", "--fast=1"},
                 CliMode::Help,
                 "Unbekannte Option: --fast=1"},
        ParseRow{"MissingLongValueNamed",
                 {"--batch", "s", "--report"},
                 CliMode::Help,
                 "Wert fehlt für Option: --report"},
        ParseRow{"MissingShortValueNamed",
                 {"--batch", "s", "-qd"},
                 CliMode::Help,
                 "Wert fehlt für Option: -d"},
        ParseRow{"MemoryLimitNotANumber",
                 {"--batch", "s", "--memory-limit", "12M"},
                 CliMode::Help,
                 "Ungültige Speichergrenze"},
        ParseRow{"MemoryLimitZero",
                 {"--batch", "s", "--memory-limit=0"},
                 CliMode::Help,
                 "Ungültige Speichergrenze"},
        ParseRow{"MemoryLimitNegative",
                 {"--batch", "s", "--memory-limit=-5"},
                 CliMode::Help,
                 "Ungültige Speichergrenze"},
        ParseRow{"VersionInGroup", {"-qV"}, CliMode::Version, ""},
        ParseRow{"DashesEndOptions", {"--batch", "s", "--", "--help"}, CliMode::Batch, ""},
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
    EXPECT_EQ(s.conflict, ConflictPolicy::Skip);

    // --batch comes last here, so options must be accepted ahead of the mode. The password is what
    // follows the first equals sign: "--password=a=b" gives "a=b".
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
    EXPECT_EQ(l.conflict, ConflictPolicy::Overwrite);
    EXPECT_EQ(l.layout, TargetLayout::PerArchive);
}

// Pins what a run does when nothing but the source is given: no subfolders, a folder for each
// archive, and existing files kept. The end-to-end row PerArchive, which adds no layout or
// conflict options, relies on these values.
TEST(CliOptions, DefaultsMatchTheWizardsFirstPage) {
    CliParse parse = parseCommandLine({"--batch", "src"});
    ASSERT_TRUE(parse.ok());
    EXPECT_FALSE(parse.options.recurse);
    EXPECT_EQ(parse.options.layout, TargetLayout::PerArchive);
    EXPECT_TRUE(parse.options.folderNames);
    EXPECT_EQ(parse.options.conflict, ConflictPolicy::Skip);
    EXPECT_FALSE(parse.options.passwordGiven);
    // An empty target means that none was given; the run then unpacks beside the archive.
    EXPECT_TRUE(parse.options.dest.empty());
}

TEST(CliOptions, ValuesThatLookLikeOptionsAreValues) {
    // A folder or password may begin with a dash; the value slot takes it.
    CliParse parse = parseCommandLine({"--batch", "-r", "-p", "--overwrite"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.options.source, "-r");
    EXPECT_EQ(parse.options.password, "--overwrite");
    // This check and the next show that the values were not acted on as options as well.
    EXPECT_FALSE(parse.options.recurse);
    EXPECT_EQ(parse.options.conflict, ConflictPolicy::Skip);
}

// The usual option forms all reach the same options; sources keep the
// order they were given in, "--" makes the rest sources.
struct FormRow {
    const char* name;
    std::vector<std::string> args;
    // Must not be empty, since the test calls front() on it.
    std::vector<std::string> sources;
    std::string dest;
    bool recurse;
    bool quiet;
};

class FormTable : public ::testing::TestWithParam<FormRow> {};

TEST_P(FormTable, SameOptions) {
    const FormRow& row = GetParam();
    CliParse parse = parseCommandLine(row.args);
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.options.mode, CliMode::Batch);
    EXPECT_EQ(parse.options.sources, row.sources);
    // `source` repeats the first element of `sources`, so code that reads either one starts with
    // the same folder.
    EXPECT_EQ(parse.options.source, row.sources.front());
    EXPECT_EQ(parse.options.dest, row.dest);
    EXPECT_EQ(parse.options.recurse, row.recurse);
    EXPECT_EQ(parse.options.quiet, row.quiet);
}

// In "-qrdout" the letters q and r are flags and d takes the rest, "out", as its value. In
// SourcesInOrder the value of --batch comes first and the free arguments follow in their own
// order: c, --batch a, b gives a, c, b. --rec and --qu work because getopt_long accepts a prefix
// that fits one option; a new long option starting with the same letters would make that row fail.
INSTANTIATE_TEST_SUITE_P(
    Cli, FormTable,
    ::testing::Values(
        FormRow{"Grouped", {"-rq", "--batch", "s"}, {"s"}, "", true, true},
        FormRow{"GroupedWithValue", {"--batch", "s", "-qrdout"}, {"s"}, "out", true, true},
        FormRow{"DestEquals", {"--batch", "s", "--dest=DIR"}, {"s"}, "DIR", false, false},
        FormRow{"DestSeparate", {"--batch", "s", "--dest", "DIR"}, {"s"}, "DIR", false, false},
        FormRow{"DestShortAttached", {"--batch", "s", "-dDIR"}, {"s"}, "DIR", false, false},
        FormRow{"TwoSources", {"--batch", "a", "b.zip", "-r"}, {"a", "b.zip"}, "", true, false},
        FormRow{
            "SourcesInOrder", {"c", "--batch", "a", "-q", "b"}, {"a", "c", "b"}, "", false, true},
        FormRow{"RepeatedBatch", {"--batch", "a", "--batch", "b"}, {"a", "b"}, "", false, false},
        FormRow{"AfterDashes",
                {"--batch", "a", "--", "-r", "--dest=x"},
                {"a", "-r", "--dest=x"},
                "",
                false,
                false},
        FormRow{"AbbreviatedLong", {"--batch", "s", "--rec", "--qu"}, {"s"}, "", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliOptions, NewOptionsAreRead) {
    // The limit is kept in MiB as written, so "64" is read as 64 and not converted to bytes.
    CliParse parse = parseCommandLine({"--batch", "s", "--memory-limit", "64", "--json"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.options.memoryLimitMiB, 64u);
    EXPECT_TRUE(parse.options.json);
    // --json stands ahead of the mode here and works with listing as well as with batch runs.
    CliParse list = parseCommandLine({"--json", "--list=a.zip"});
    ASSERT_TRUE(list.ok()) << list.error;
    EXPECT_EQ(list.options.mode, CliMode::List);
    EXPECT_TRUE(list.options.json);
}

TEST(CliOptions, ParsingTwiceGivesTheSameResult) {
    // getopt keeps its position in globals; every parse must start afresh,
    // also after one that stopped half-way through a group of short options.
    for (int round = 0; round < 3; ++round) {
        // The parse stops at x while the r behind it is still unread. If getopt's place in that
        // group survived, the next parse would continue there and not read its own arguments from
        // the start. Repeating the round also puts a failed parse after a successful one.
        EXPECT_FALSE(parseCommandLine({"--batch", "s", "-xr"}).ok());
        CliParse parse = parseCommandLine({"--batch", "s", "-qr"});
        ASSERT_TRUE(parse.ok()) << parse.error;
        EXPECT_TRUE(parse.options.recurse);
        EXPECT_TRUE(parse.options.quiet);
    }
}

TEST(CliOptions, PasswordIsFoundInEveryForm) {
    struct Row {
        std::vector<std::string> args;
        // Index of the argument that contains the password text, -1 for none. With "-p pw" that is
        // the argument after -p, not -p itself.
        int index;
        // Position of the first password character within that argument: 11 for "--password=pw",
        // where the prefix has 11 characters, and 3 for "-qppw", where the dash, q and p come
        // first.
        std::size_t offset;
    };
    // In "-p-" the password text is the single dash at offset 2. After "--" a "-p" is a source and
    // yields no password.
    const Row rows[] = {
        {{"--batch", "s", "-p", "pw"}, 3, 0},       {{"--password=pw", "--batch", "s"}, 0, 11},
        {{"--batch", "s", "-qppw"}, 2, 3},          {{"--batch", "s", "-p-"}, 2, 2},
        {{"--batch", "s", "--", "-p", "x"}, -1, 0},
    };
    for (const Row& row : rows) {
        PasswordArgument found = findPasswordArgument(row.args);
        EXPECT_EQ(found.index, row.index) << row.args.back();
        // Without a password there is no position to compare, so the offset of a -1 result is left
        // unchecked.
        if (row.index >= 0) {
            EXPECT_EQ(found.offset, row.offset) << row.args.back();
        }
    }
}

TEST(CliOptions, PasswordArgumentIsFound) {
    EXPECT_EQ(passwordArgumentIndex({"--batch", "s", "-p", "pw"}), 3);
    EXPECT_EQ(passwordArgumentIndex({"--password=pw", "--batch", "s"}), 0);
    // "-p" as the value of -d is a folder name, not the password option.
    EXPECT_EQ(passwordArgumentIndex({"-d", "-p", "--batch", "s"}), -1);
    // A -p at the end has no value to point at, so the answer is -1 and not the index of -p
    // itself.
    EXPECT_EQ(passwordArgumentIndex({"--batch", "s", "-p"}), -1);
}

}  // namespace

namespace {

// The options of what a run does beyond unpacking: values read, and the
// mistakes named.
struct RunOptionRow {
    const char* name;
    // Appended to "--batch s", so a row names just the options under test.
    std::vector<std::string> args;
    std::string error;  // expected start of the error text, empty for success
    // Left empty in rows that expect an error. Calling an empty std::function throws, so the test
    // has to return before the call in those rows.
    std::function<void(const CliOptions&)> check;
};

class RunOptionTable : public ::testing::TestWithParam<RunOptionRow> {};

TEST_P(RunOptionTable, ReadsOrRefuses) {
    const RunOptionRow& row = GetParam();
    std::vector<std::string> args = {"--batch", "s"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    CliParse parse = parseCommandLine(args);
    if (!row.error.empty()) {
        EXPECT_EQ(parse.error.rfind(row.error, 0), 0u) << parse.error;
        return;
    }
    // ASSERT ends the test here on a failed parse, so `check` never looks at half-read options.
    ASSERT_TRUE(parse.ok()) << parse.error;
    row.check(parse.options);
}

// The conflict messages name the options in a fixed order, whatever the order given: "--test
// --dry-run" yields "--dry-run und --test". 99999999999999T would be about 1.1e26 bytes, far
// beyond 64 bits, and must be refused rather than wrap round to a small limit. A depth of 17 is
// refused where 3 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cli, RunOptionTable,
    ::testing::Values(
        RunOptionRow{"Defaults",
                     {},
                     "",
                     [](const CliOptions& o) {
                         EXPECT_FALSE(o.dryRun || o.testOnly || o.skipDone);
                         EXPECT_EQ(o.afterSuccess, AfterSuccess::Keep);
                         EXPECT_EQ(o.nestedDepth, 0);
                         // Zero can only mean that no limit was given, because --nested-limit=0 is
                         // refused.
                         EXPECT_EQ(o.nestedLimit, 0u);
                     }},
        RunOptionRow{"Smart",
                     {"--layout=smart"},
                     "",
                     [](const CliOptions& o) { EXPECT_EQ(o.layout, TargetLayout::Smart); }},
        RunOptionRow{"Flags",
                     {"--dry-run", "--skip-done", "--trash-after"},
                     "",
                     [](const CliOptions& o) {
                         EXPECT_TRUE(o.dryRun && o.skipDone);
                         EXPECT_EQ(o.afterSuccess, AfterSuccess::Trash);
                     }},
        RunOptionRow{"TestAndDeleteTwice",
                     {"--skip-done", "--delete-after", "--delete-after"},
                     "",
                     [](const CliOptions& o) {
                         EXPECT_TRUE(o.skipDone);
                         // Giving the same choice twice is no conflict; naming both --trash-after
                         // and --delete-after is.
                         EXPECT_EQ(o.afterSuccess, AfterSuccess::Delete);
                     }},
        RunOptionRow{"Test", {"--test"}, "", [](const CliOptions& o) { EXPECT_TRUE(o.testOnly); }},
        RunOptionRow{"NestedWithUnits",
                     {"--nested", "3", "--nested-limit=2G"},
                     "",
                     [](const CliOptions& o) {
                         EXPECT_EQ(o.nestedDepth, 3);
                         // G counts as 2^30, so 2G is 2147483648. The ull suffix keeps the shift
                         // in 64 bits; as a 32-bit int it would overflow.
                         EXPECT_EQ(o.nestedLimit, 2ull << 30);
                     }},
        RunOptionRow{"NestedLimitPlain",
                     {"--nested-limit", "12345"},
                     "",
                     [](const CliOptions& o) { EXPECT_EQ(o.nestedLimit, 12345u); }},
        RunOptionRow{"TrashAndDelete",
                     {"--trash-after", "--delete-after"},
                     "--trash-after und --delete-after",
                     {}},
        RunOptionRow{"DryRunAndTest", {"--test", "--dry-run"}, "--dry-run und --test", {}},
        RunOptionRow{"TestAndTrash", {"--trash-after", "--test"}, "--test entpackt nichts", {}},
        RunOptionRow{"NestedTooDeep", {"--nested=17"}, "Ungültige Schachteltiefe", {}},
        RunOptionRow{"NestedNegative", {"--nested=-1"}, "Ungültige Schachteltiefe", {}},
        RunOptionRow{"NestedLimitZero", {"--nested-limit=0"}, "Ungültige Grenze", {}},
        RunOptionRow{"NestedLimitUnknownUnit", {"--nested-limit=5X"}, "Ungültige Grenze", {}},
        RunOptionRow{
            "NestedLimitOverflow", {"--nested-limit=99999999999999T"}, "Ungültige Grenze", {}},
        RunOptionRow{"BadLayoutNamesSmart",
                     {"--layout=clever"},
                     "Ungültiges Verzeichnis-Layout (base, per-archive oder smart)",
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
