// --conflict, --skip-junk, --include and --exclude as the parser reads them,
// and the question of --conflict ask as a person answers it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/conflict_console.h"

namespace {

// The args go behind a fixed "--batch src", so the row with an empty list checks the policy that
// holds when the command line names none.
struct PolicyRow {
    std::vector<std::string> args;
    ConflictPolicy expected;
};

TEST(ConflictOptions, EveryPolicyByNameAndOverwriteAsItsAlias) {
    const std::vector<PolicyRow> rows = {
        {{}, ConflictPolicy::Skip},
        {{"--conflict", "skip"}, ConflictPolicy::Skip},
        {{"--conflict=overwrite"}, ConflictPolicy::Overwrite},
        {{"--conflict", "rename"}, ConflictPolicy::Rename},
        {{"--conflict", "rename-existing"}, ConflictPolicy::RenameExisting},
        {{"--conflict", "newer"}, ConflictPolicy::Newer},
        {{"--conflict", "ask"}, ConflictPolicy::Ask},
        {{"--overwrite"}, ConflictPolicy::Overwrite},
        // The last word counts.
        {{"--overwrite", "--conflict", "rename"}, ConflictPolicy::Rename},
        {{"--conflict", "ask", "--overwrite"}, ConflictPolicy::Overwrite},
    };
    for (const PolicyRow& row : rows) {
        std::vector<std::string> args = {"--batch", "src"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        CliParse parse = parseCommandLine(args);
        // ASSERT ends the whole test at the first row that fails to parse, so the options of a
        // failed parse are not compared.
        ASSERT_TRUE(parse.ok()) << parse.error;
        EXPECT_EQ(parse.options.conflict, row.expected) << args.back();
    }
}

// Names match exactly: "Skip" fails on its capital letter, "rename_existing" on the underscore,
// and an empty word is refused instead of being read as the default.
TEST(ConflictOptions, UnknownPolicyIsAUsageErrorNamingTheChoices) {
    for (const char* word : {"Skip", "replace", "", "rename_existing"}) {
        CliParse parse = parseCommandLine({"--batch", "src", "--conflict", word});
        EXPECT_FALSE(parse.ok()) << word;
        EXPECT_NE(parse.error.find("skip, overwrite, rename, rename-existing, newer oder ask"),
                  std::string::npos)
            << parse.error;
    }
    // Here --conflict is the last word and has no value at all, which must be an error too.
    EXPECT_FALSE(parseCommandLine({"--batch", "src", "--conflict"}).ok());
}

// Both spellings and both kinds of filter are interleaved on purpose: each kind collects into its
// own list, in command-line order, whatever stands between.
TEST(ConflictOptions, FiltersAreRepeatableAndKeepTheirOrder) {
    CliParse parse = parseCommandLine({"--batch", "src", "--include", "*.txt", "--exclude=tmp/*",
                                       "--include=docs/*", "--skip-junk", "--exclude", "*.bak"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_TRUE(parse.options.skipJunk);
    EXPECT_EQ(parse.options.includePatterns, (std::vector<std::string>{"*.txt", "docs/*"}));
    EXPECT_EQ(parse.options.excludePatterns, (std::vector<std::string>{"tmp/*", "*.bak"}));
    CliParse none = parseCommandLine({"--batch", "src"});
    EXPECT_FALSE(none.options.skipJunk);
    EXPECT_TRUE(none.options.includePatterns.empty());
    EXPECT_TRUE(none.options.excludePatterns.empty());
}

struct AnswerRow {
    std::string input;
    ConflictAnswer expected;
    int prompts;  // how often the question was shown
};

// In "x\n\nja\nu\n" the x, the empty line and the whole word "ja" are no answers, so the fourth
// question gets the u. With "?\n" the second question meets the end of the input and gives
// SkipAll.
TEST(ConflictQuestion, OneLetterAnswersAndAskingAgain) {
    const std::vector<AnswerRow> rows = {
        {"j\n", ConflictAnswer::Overwrite, 1},
        {"N\n", ConflictAnswer::Skip, 1},
        {"a\n", ConflictAnswer::OverwriteAll, 1},
        {"K\n", ConflictAnswer::SkipAll, 1},
        {" u \n", ConflictAnswer::Rename, 1},
        // The English question's letters for yes and rename.
        {"y\n", ConflictAnswer::Overwrite, 1},
        {"R\n", ConflictAnswer::Rename, 1},
        {"x\n\nja\nu\n", ConflictAnswer::Rename, 4},
        // The input ends: no answer can come, the rest is kept.
        {"", ConflictAnswer::SkipAll, 1},
        {"?\n", ConflictAnswer::SkipAll, 2},
    };
    for (const AnswerRow& row : rows) {
        std::istringstream in(row.input);
        std::ostringstream err;
        // The entry name carries an escape byte that would start a terminal command. The expected
        // question shows ? in its place and leaves "[2J" as plain text.
        ConflictAnswer got = askConflict(in, err, "a.zip", "docs/\x1b[2Jx.txt");
        EXPECT_EQ(got, row.expected) << row.input;
        const std::string question =
            "a.zip: docs/?[2Jx.txt existiert. Überschreiben? [j]a, "
            "[n]ein, [a]lle, [k]eine, [u]mbenennen: ";
        // Counts the complete question in err, which is new for each row, so a question repeated
        // in a shortened form would not be counted.
        int shown = 0;
        for (std::size_t at = err.str().find(question); at != std::string::npos;
             at = err.str().find(question, at + 1))
            ++shown;
        EXPECT_EQ(shown, row.prompts) << err.str();
    }
}

}  // namespace
