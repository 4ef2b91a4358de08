// The command line's password sources: the options, the lines of a
// password file, which passwords and questions a run gets, and the prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "cli/batch_passwords.h"
#include "cli/cli_options.h"
#include "cli/password_file.h"
#include "cli/password_prompt.h"
#include "tests/fakes/temp_folder.h"

namespace {

TEST(PasswordOptions, PasswordFileAndAskPasswordAreParsed) {
    CliParse parse = parseCommandLine(
        {"--batch", "s", "--password-file", "pw.txt", "--ask-password", "-p", "erstes"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.options.passwordFile, "pw.txt");
    EXPECT_TRUE(parse.options.askPassword);
    EXPECT_EQ(parse.options.password, "erstes");
    CliParse inline_ = parseCommandLine({"--batch", "s", "--password-file=p"});
    EXPECT_EQ(inline_.options.passwordFile, "p");
    EXPECT_FALSE(inline_.options.askPassword);
    EXPECT_EQ(parseCommandLine({"--batch", "s", "--password-file"}).error,
              "Wert fehlt für Option: --password-file");
    EXPECT_NE(parseCommandLine({"--batch", "s", "--ask-password=ja"}).error, "");
    // Only the value of -p counts as the password argument, not the file's name.
    EXPECT_EQ(passwordArgumentIndex({"--batch", "s", "--password-file", "pw.txt"}), -1);
}

TEST(PasswordLines, OnePasswordPerLineWithoutLineEnds) {
    struct Row {
        const char* text;
        std::vector<std::string> passwords;
    };
    const std::vector<Row> rows = {
        {"", {}},
        {"eins", {"eins"}},
        {"eins\nzwei\n", {"eins", "zwei"}},
        {"eins\r\nzwei\r\n", {"eins", "zwei"}},
        {"\n\r\neins\n\n", {"eins"}},  // empty lines are no passwords
        {"mit Leerzeichen \n\ttab\n", {"mit Leerzeichen ", "\ttab"}},
        {"a\rb\n", {"a\rb"}},  // only a CR before the LF ends a line
        {"\xc3\xa4\xc3\xb6\xc3\xbc\n", {"\xc3\xa4\xc3\xb6\xc3\xbc"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(passwordLines(row.text), row.passwords) << row.text;
}

TEST(PasswordFileReading, TellsUnreadableFilesAndOpenPermissions) {
    TempFolder dir("ravelbox-pwfile");
    const std::string privateFile = dir.file("privat.txt", "eins\r\nzwei");
    ::chmod(privateFile.c_str(), 0600);
    PasswordFile read = readPasswordFile(privateFile);
    EXPECT_TRUE(read.read);
    EXPECT_FALSE(read.othersCanRead);
    EXPECT_EQ(read.passwords, (std::vector<std::string>{"eins", "zwei"}));

    for (mode_t mode : {0640, 0604}) {
        ::chmod(privateFile.c_str(), mode);
        EXPECT_TRUE(readPasswordFile(privateFile).othersCanRead) << std::oct << mode;
    }
    EXPECT_FALSE(readPasswordFile(dir / "fehlt.txt").read);
    EXPECT_FALSE(readPasswordFile(dir.path()).read) << "a folder is no password file";
    // A named pipe nobody writes to reads as empty instead of blocking.
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PasswordFile pipe = readPasswordFile(fifo);
    EXPECT_TRUE(pipe.read);
    EXPECT_TRUE(pipe.passwords.empty());
    // A device or a wrong file named: refused past the limit.
    PasswordFile zeros = readPasswordFile("/dev/zero");
    EXPECT_FALSE(zeros.read);
    EXPECT_TRUE(zeros.tooLarge);

    // Larger than one read: every line arrives whole.
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += "passwort-" + std::to_string(i) + "\n";
    PasswordFile large = readPasswordFile(dir.file("viele.txt", many));
    ASSERT_EQ(large.passwords.size(), 3000u);
    EXPECT_EQ(large.passwords[2999], "passwort-2999");
}

// Which passwords and questions a run gets from the options.
struct SourceRow {
    const char* name;
    std::vector<std::string> args;  // after --batch s
    const char* fileText;           // the password file's text; null: none given
    bool terminal;                  // an answering terminal is there
    const char* typed;              // what the terminal answers "-p -"
    std::vector<std::string> passwords;
    bool ask;
    const char* error;    // start of the usage error, empty for none
    const char* warning;  // part of the error stream, empty for none
};

class PasswordSourceTable : public ::testing::TestWithParam<SourceRow> {};

TEST_P(PasswordSourceTable, CollectsPasswordsInOrderAndDecidesTheQuestions) {
    const SourceRow& row = GetParam();
    TempFolder dir("ravelbox-pwsources");
    std::vector<std::string> args = {"--batch", "s"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    if (row.fileText != nullptr) {
        const std::string file = dir.file("pw.txt", row.fileText);
        ::chmod(file.c_str(), 0600);
        args.insert(args.end(), {"--password-file", file});
    }
    CliParse parse = parseCommandLine(args);
    ASSERT_TRUE(parse.ok()) << parse.error;
    std::istringstream typed(row.typed);
    std::ostringstream out, err;
    CliStreams streams{row.terminal ? &typed : nullptr, out, err};
    BatchSettings settings;
    const std::string error = collectBatchPasswords(parse.options, streams, settings);
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    if (!error.empty())
        return;
    EXPECT_EQ(settings.passwords, row.passwords);
    EXPECT_EQ(settings.askPassword, row.ask);
    EXPECT_NE(err.str().find(row.warning), std::string::npos) << err.str();
    wipeBatchPasswords(settings);
    EXPECT_TRUE(settings.passwords.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PasswordSourceTable,
    ::testing::Values(
        SourceRow{"None", {}, nullptr, true, "", {}, false, "", ""},
        SourceRow{"GivenThenFileLines",
                  {"-p", "erstes"},
                  "zwei\r\ndrei\n",
                  false,
                  "",
                  {"erstes", "zwei", "drei"},
                  false,
                  "",
                  ""},
        SourceRow{"DashReadOnTheTerminalAlsoAsks",
                  {"-p", "-"},
                  "zwei\n",
                  true,
                  "getippt\n",
                  {"getippt", "zwei"},
                  true,
                  "",
                  ""},
        SourceRow{"DashWithoutInputIsAnError",
                  {"-p", "-"},
                  nullptr,
                  false,
                  "",
                  {},
                  false,
                  "Kein Passwort eingegeben!",
                  ""},
        SourceRow{"AskOnTheTerminal", {"--ask-password"}, nullptr, true, "", {}, true, "", ""},
        SourceRow{"AskWithoutTerminalWarnsAndNeverWaits",
                  {"--ask-password"},
                  "eins\n",
                  false,
                  "",
                  {"eins"},
                  true,
                  "",
                  "kein Terminal, --ask-password fragt nicht"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordSources, AnUnreadableFileIsNamedInTheError) {
    CliParse parse = parseCommandLine({"--batch", "s", "--password-file", "/nicht/da.txt"});
    std::ostringstream out, err;
    CliStreams streams{nullptr, out, err};
    BatchSettings settings;
    EXPECT_EQ(collectBatchPasswords(parse.options, streams, settings),
              "Passwortdatei kann nicht gelesen werden: /nicht/da.txt");
}

TEST(PasswordPromptTest, NamesTheArchiveAndGivesUpOnAnEmptyLineOrTheEnd) {
    std::istringstream in("erstes\r\n\nletztes\n");
    std::ostringstream err;
    std::ostringstream screen;
    ProgressLine progress(screen, false, 80);
    PasswordPrompt prompt(in, -1, err, progress);
    EXPECT_EQ(prompt.ask("sub/berichte-2025.zip", 1), std::optional<std::string>("erstes"));
    EXPECT_EQ(err.str(), "Passwort für sub/berichte-2025.zip: \n");
    EXPECT_EQ(prompt.ask("a\x1b[2J.zip", 2), std::nullopt);  // an empty line
    EXPECT_NE(err.str().find("Das Passwort passt nicht.\nPasswort für a?[2J.zip: "),
              std::string::npos)
        << err.str();
    EXPECT_EQ(prompt.ask("b.zip", 1), std::optional<std::string>("letztes"));
    EXPECT_EQ(prompt.ask("b.zip", 2), std::nullopt);  // the end of the input
    // The end is not kept: a later archive may ask again.
    in.clear();
    in.str("neu\n");
    EXPECT_EQ(prompt.ask("c.zip", 1), std::optional<std::string>("neu"));
}

}  // namespace
