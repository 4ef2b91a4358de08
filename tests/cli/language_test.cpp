// The language of both programs: the locale decides (German for de_*, C and
// POSIX, English for the rest), RAVELBOX_LANG overrides it, and the German
// texts stay word for word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/cli/cli_fixture.h"

namespace {

// Runs `program` with the given environment settings in front (env -i keeps
// the locale variables of the test runner out), stdout and stderr together.
std::string run(const std::string& environment, const std::string& program,
                const std::string& arguments) {
    // `environment` and `arguments` are shell text: several settings are parted by spaces, and
    // callers quote paths themselves. env -i also removes DISPLAY, which the NoDisplay tests below
    // rely on.
    const std::string command =
        "env -i PATH=/usr/bin:/bin " + environment + " " + program + " " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    ::pclose(pipe);
    // The exit status is dropped, so the tests judge a run by its text alone. A command that could
    // not be started gives an empty string.
    return out;
}

struct Case {
    const char* environment;
    bool english;
};

class LanguageTest : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageTest, HelpOfBothProgramsFollowsTheLocale) {
    for (const char* program : {RAVELBOX_PROGRAM, RAVELBOX_CLI_PROGRAM}) {
        const std::string help = run(GetParam().environment, program, "--help");
        if (GetParam().english) {
            // rfind from position 0 asks whether the text starts with this line. As stderr is
            // mixed in, a message printed ahead of the help would fail here too.
            EXPECT_EQ(help.rfind("Usage:\n", 0), 0u) << program << "\n" << help;
            EXPECT_NE(help.find("--batch SOURCE"), std::string::npos) << help;
        } else {
            EXPECT_EQ(help.rfind("Aufruf:\n", 0), 0u) << program << "\n" << help;
        }
    }
}

// Rows with two settings fix the order of precedence: LC_ALL and LC_MESSAGES each beat LANG, and
// RAVELBOX_LANG beats the locale in both directions. An empty environment counts like C and gives
// German.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageTest,
    ::testing::Values(Case{"", false}, Case{"LANG=C", false}, Case{"LANG=POSIX", false},
                      Case{"LANG=C.UTF-8", false}, Case{"LANG=de_DE.UTF-8", false},
                      Case{"LANG=de_AT", false}, Case{"LANG=en_US.UTF-8", true},
                      Case{"LANG=fr_FR.UTF-8", true}, Case{"LANG=de_DE.UTF-8 LC_ALL=en_GB", true},
                      Case{"LANG=en_US.UTF-8 LC_MESSAGES=de_CH.UTF-8", false},
                      Case{"LANG=de_DE.UTF-8 RAVELBOX_LANG=en", true},
                      Case{"LANG=en_US.UTF-8 RAVELBOX_LANG=de", false}));

class RunLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.file("data/a.txt", "Hallo\n");
        dir.folder("src");
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                          shellQuoted(dir / "src/a.zip") + " a.txt"));
        // Starts with the signature of a zip entry, but no readable archive follows, so one of the
        // two sources must fail.
        dir.file("src/kaputt.zip", "PK\x03\x04 kaputt");
    }
    // Both languages run into the same target and write the same report file. --overwrite lets the
    // second run replace the a.txt that the first one left.
    std::string batch(const std::string& environment) {
        return run(environment, RAVELBOX_CLI_PROGRAM,
                   "--batch " + shellQuoted(dir / "src") + " -d " + shellQuoted(dir / "out") +
                       " --overwrite --report " + shellQuoted(dir / "report.txt"));
    }
    TempFolder dir{"ravelbox-language"};
};

TEST_F(RunLanguageTest, SummaryAndReportInEnglishOrWordForWordInGerman) {
    const std::string english = batch("RAVELBOX_LANG=en");
    EXPECT_NE(english.find("1 of 2 zip files unpacked, 1 with errors"), std::string::npos)
        << english;
    EXPECT_NE(english.find("Target folder: "), std::string::npos) << english;
    std::ifstream report(dir / "report.txt");
    // Read before the German run, which writes to the same report.txt.
    const std::string text(std::istreambuf_iterator<char>(report), {});
    EXPECT_NE(text.find("kaputt.zip: failed"), std::string::npos) << text;

    // German is chosen by the locale here and not by RAVELBOX_LANG, so the default path is covered
    // as well.
    const std::string german = batch("LANG=C.UTF-8");
    EXPECT_NE(german.find("1 von 2 Zip-Dateien entpackt, 1 mit Fehlern"), std::string::npos)
        << german;
    EXPECT_NE(german.find("Zielverzeichnis: "), std::string::npos) << german;
}

// One run of the batch mode in each language: the reports, the preview and
// the summaries of the run come out in English, and in German exactly as
// before. `before` is run first (in German) to leave the folder a run finds.
struct ReportCase {
    // Becomes the test's name, so it must be unique and made of letters and digits.
    const char* what;
    const char* before;     // arguments of a run before, or ""
    const char* arguments;  // SRC, OUT stand for the source and target folders
    // A piece of the output that the English run must contain; the text in `german` must not occur
    // there.
    const char* english;
    const char* german;
};

class ReportLanguageTest : public ::testing::TestWithParam<ReportCase> {
  protected:
    // Three archives: one with a single folder, one encrypted ("secret"),
    // one broken.
    static void makeArchives(TempFolder& dir) {
        dir.file("data/top/a.txt", "Hallo\n");
        dir.file("data/b.txt", "x\n");
        dir.folder("src");
        // -P encrypts enc.zip with the password "secret"; the rows choose whether to pass the
        // right one, a wrong one or none.
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -qr " +
                          shellQuoted(dir / "src/one.zip") + " top && zip -q -P secret " +
                          shellQuoted(dir / "src/enc.zip") + " b.txt"));
        dir.file("src/bad.zip", "PK\x03\x04 kaputt");
    }
    // Works on its own copy of the arguments. SRC/one.zip becomes a quoted folder followed by
    // /one.zip, which the shell joins into one word. After each replacement the search goes on
    // behind the inserted path, so that path is not searched for the same name again.
    static std::string withFolders(std::string arguments, TempFolder& dir) {
        for (const auto& [name, folder] : {std::pair<std::string, std::string>{"SRC", "src"},
                                           std::pair<std::string, std::string>{"OUT", "out"}}) {
            const std::string path = shellQuoted(dir / folder);
            for (std::size_t at = 0; (at = arguments.find(name, at)) != std::string::npos;
                 at += path.size())
                arguments.replace(at, name.size(), path);
        }
        return arguments;
    }
    static std::string runIn(const std::string& language) {
        // A new folder for each run, because the German run must not find what the English one
        // left: "top" would then be taken twice and the result would no longer be "top (2)".
        TempFolder dir{"ravelbox-report-language"};
        makeArchives(dir);
        const ReportCase& row = GetParam();
        // Prepares the target and throws the output away; only the second run is judged.
        if (*row.before != '\0')
            run("RAVELBOX_LANG=de", RAVELBOX_CLI_PROGRAM, withFolders(row.before, dir));
        // Reading from standard input ends at once, so a run that wants a password cannot wait for
        // the keyboard.
        return run("RAVELBOX_LANG=" + language, RAVELBOX_CLI_PROGRAM,
                   withFolders(row.arguments, dir) + " </dev/null");
    }
};

TEST_P(ReportLanguageTest, EnglishOrWordForWordGerman) {
    const std::string english = runIn("en");
    EXPECT_NE(english.find(GetParam().english), std::string::npos) << english;
    EXPECT_EQ(english.find(GetParam().german), std::string::npos) << english;
    const std::string german = runIn("de");
    EXPECT_NE(german.find(GetParam().german), std::string::npos) << german;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReportLanguageTest,
    ::testing::Values(
        ReportCase{"WrongPassword", "", "--batch SRC/enc.zip -d OUT -p wrong",
                   "enc.zip: no matching password", "enc.zip: kein passendes Passwort"},
        ReportCase{"DryRun", "", "--batch SRC -d OUT --dry-run",
                   "(1 entry, 2 bytes)\nbad.zip: cannot be unpacked: ",
                   "(1 Eintrag, 2 Bytes)\nbad.zip: nicht entpackbar: "},
        ReportCase{"DryRunSummary", "", "--batch SRC -d OUT --dry-run",
                   "Preview: 3 zip files, 1 cannot be unpacked, 0 existing files; nothing "
                   "written.\n",
                   "Vorschau: 3 Zip-Dateien, 1 nicht entpackbar, 0 vorhandene Dateien; nichts "
                   "geschrieben.\n"},
        ReportCase{"SkipDone", "--batch SRC/one.zip -d OUT",
                   "--batch SRC/one.zip -d OUT --skip-done",
                   "/out/one/\" holds every entry with its size and time",
                   "/out/one/\" enthält jeden Eintrag mit Größe und Zeit"},
        ReportCase{"SmartNameTaken", "--batch SRC/one.zip -d OUT --layout smart",
                   "--batch SRC/one.zip -d OUT --layout smart",
                   "one.zip: \"top\" exists already; the result is named \"top (2)\"",
                   "one.zip: \"top\" ist schon vorhanden; das Ergebnis heißt \"top (2)\""},
        ReportCase{"TestDamaged", "", "--batch SRC --test -p secret",
                   "2 of 3 zip files tested, 1 faulty: bad.zip\n3 files checked",
                   "2 von 3 Zip-Dateien getestet, 1 fehlerhaft: bad.zip\n3 Dateien geprüft"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.what; });

TEST(NoDisplay, OneLineInTheLocalesLanguagePointingToBatch) {
    for (const char* environment : {"RAVELBOX_LANG=de", "RAVELBOX_LANG=en"}) {
        // No arguments and no DISPLAY: the program is asked for its window where none can open.
        const std::string out = run(environment, RAVELBOX_PROGRAM, "");
        // One line break in all of stdout and stderr, so any further message from a library would
        // fail the test.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("ravelbox --batch"), std::string::npos) << out;
    }
    EXPECT_NE(run("RAVELBOX_LANG=en", RAVELBOX_PROGRAM, "").find("no graphical display"),
              std::string::npos);
}

// A DISPLAY left over from an X server that has ended: one line, not Qt's
// page of plug-in messages and an abort.
TEST(NoDisplay, ALocalDisplayThatDoesNotAnswerIsToldInOneLine) {
    // The number is high so that no X server is expected to listen there. The display is set but
    // does not answer, unlike in the test above, where it is not set.
    for (const char* language : {"de", "en"}) {
        const std::string out =
            run(std::string("RAVELBOX_LANG=") + language + " DISPLAY=:4711", RAVELBOX_PROGRAM, "");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        // The line must name the display that was tried and still point to the batch mode.
        EXPECT_NE(out.find(":4711"), std::string::npos) << out;
        EXPECT_NE(out.find("ravelbox --batch"), std::string::npos) << out;
    }
}

}  // namespace
