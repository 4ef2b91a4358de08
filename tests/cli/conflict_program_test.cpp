// The real program on archives made here by zip, 7zz and Python's zipfile:
// every --conflict policy against files already in the target and against a
// name repeated in one archive, --skip-junk, --include and --exclude, the
// --json lines of such runs, and --conflict ask answered through a
// pseudo-terminal or refused without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or its shell did not exit normally; no
// test expects that value.
struct ProgramRun {
    int status = -1;
    std::string out;  // stdout, and stderr unless redirected by the command
};

// The added 2>&1 applies to the end of the command. A caller that wants only stderr in `out` puts
// the command in parentheses with its own redirection of stdout inside, as the policy table does.
ProgramRun runShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got;
    // Reads to the end before pclose, so a command with much output cannot stall on a full pipe.
    // Appending by length keeps zero bytes.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as wrong
// content and not as an error of its own.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Files = std::map<std::string, std::string>;

// Maps each regular file's path below root to its content. Comparing the whole map finds surplus
// files as well as missing ones, but empty folders do not appear in it. A missing root makes the
// iterator throw, which fails the test.
Files filesBelow(const fs::path& root) {
    Files files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            files[fs::relative(item.path(), root).string()] = readAll(item.path());
    return files;
}

// Sets access and modification time alike, in whole seconds.
void setTime(const fs::path& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string program() {
    return RAVELBOX_PROGRAM;
}

// The two times lie years before and after the entry times of 2020, so what counts as newer does
// not hinge on the time zone or on the coarse time stamps of the zip format.
constexpr time_t kOldTime = 946684800;    // 2000-01-01
constexpr time_t kLateTime = 4102444800;  // 2100-01-01

// Python makes an archive whose entries are (name, bytes) pairs, names
// repeated as given, with the entry times of 2020.
constexpr const char* kPythonMaker = R"PY(
import sys, zipfile, warnings
warnings.simplefilter("ignore")
out = sys.argv[1]
pairs = sys.argv[2:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in zip(pairs[0::2], pairs[1::2]):
        z.writestr(zipfile.ZipInfo(name, (2020, 5, 17, 12, 0, 0)), data)
)PY";

// Builds the source archives anew for each test. Tests that need other archives empty src and fill
// it again through python(); the files already in the target come from preset() or from the test
// itself.
class ConflictProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.file("data/readme.txt", "new readme\n");
        dir.file("data/notes.txt", "new notes\n");
        dir.file("data/fresh.txt", "fresh\n");
        // The time must be set before packing, because the archivers copy it into the entry.
        // 1600000000 lies in September 2020, between kOldTime and kLateTime.
        setTime(dir / "data/readme.txt", 1600000000);
        setTime(dir / "data/notes.txt", 1600000000);
        dir.folder("src");
        // python() runs this script, so it has to be written before the first call.
        dir.file("make.py", kPythonMaker);
        // zip: readme.txt, notes.txt, fresh.txt; 7zz: readme.txt;
        // Python: dup.txt three times.
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -X " +
                          shellQuoted(dir / "src/z.zip") + " readme.txt notes.txt fresh.txt"));
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && 7zz a -tzip -bso0 -bsp0 " +
                          shellQuoted(dir / "src/s.zip") + " readme.txt"));
        // The three contents differ so that the result tells which of the entries with the same
        // name ended up where.
        python("src/p.zip", {"dup.txt", "eins", "dup.txt", "zwei", "dup.txt", "drei"});
    }

    // The pairs are a flat list: name, content, name, content. The script pairs them up and drops
    // a last name without content. A failing ASSERT leaves only this helper, not the test that
    // called it.
    void python(const std::string& archive, const std::vector<std::string>& pairs) {
        std::string command =
            "python3 " + shellQuoted(dir / "make.py") + " " + shellQuoted(dir / archive);
        // Each argument is quoted by itself, since contents such as "neu x" contain a space.
        for (const std::string& arg : pairs)
            command += " " + shellQuoted(arg);
        ASSERT_TRUE(shell(command)) << command;
    }

    // What lay in the target before the run: an older readme (z, s), a
    // notes file from the future (z), a dup.txt (p).
    void preset() {
        // z/fresh.txt is left out on purpose: it is the one entry that meets no file, and so the
        // one that is written even when all conflicts are skipped.
        fs::remove_all(dir / "out");
        dir.file("out/z/readme.txt", "old readme\n");
        dir.file("out/z/notes.txt", "late notes\n");
        dir.file("out/s/readme.txt", "old readme\n");
        dir.file("out/p/dup.txt", "alt\n");
        // The times come last, because writing a file sets its time to now.
        setTime(dir / "out/z/readme.txt", kOldTime);
        setTime(dir / "out/s/readme.txt", kOldTime);
        setTime(dir / "out/z/notes.txt", kLateTime);
        setTime(dir / "out/p/dup.txt", kOldTime);
    }

    // The options are appended unquoted, so a caller can pass several at once, put shell quotes
    // around patterns and add a redirection at the end.
    std::string batch(const std::string& options) const {
        return program() + " --batch " + shellQuoted(dir / "src") + " -d " +
               shellQuoted(dir / "out") + " " + options;
    }

    TempFolder dir{"ravelbox-conflict-program"};
};

// `written` and `kept` count entries, not files in the target. Their sum is 7 in each row: three
// entries in z.zip, one in s.zip and three in p.zip. `name` becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct PolicyRow {
    const char* name;
    const char* options;
    Files expected;
    int written;
    int kept;
};

// WithParamInterface is added by itself because the fixture already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class PolicyTable : public ConflictProgramTest, public ::testing::WithParamInterface<PolicyRow> {};

TEST_P(PolicyTable, EachPolicyOnRealArchives) {
    const PolicyRow& row = GetParam();
    preset();
    // Inside the parentheses stdout goes to run.jsonl. The 2>&1 of runShell acts outside them, so
    // error text lands in run.out and cannot mix with the JSON lines.
    ProgramRun run = runShell("(" + batch(std::string(row.options) + " --json") + " >" +
                              shellQuoted(dir / "run.jsonl") + ")");
    EXPECT_EQ(run.status, row.written > 0 ? 0 : 1) << run.out;
    EXPECT_EQ(filesBelow(dir / "out"), row.expected) << run.out;
    // The JSON lines stay valid and count honestly: renamed files are
    // written, skipped ones kept, nothing failed.
    std::ifstream lines(dir / "run.jsonl");
    std::string line;
    nlohmann::json summary;
    int archives = 0;
    while (std::getline(lines, line)) {
        // parse throws on a line that is not valid JSON, empty lines included, and that alone
        // fails the test.
        nlohmann::json object = nlohmann::json::parse(line);
        if (object["type"] == "archive") {
            ++archives;
            EXPECT_EQ(object["failed"], 0) << line;
            EXPECT_NE(object["state"], "failed") << line;
        }
        // Overwritten with each line, so after the loop it holds the last one. The check of its
        // type below thus also demands that the summary ends the output.
        summary = object;
    }
    // One archive line each for z.zip, s.zip and p.zip.
    EXPECT_EQ(archives, 3);
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["written"], row.written) << summary.dump();
    EXPECT_EQ(summary["kept"], row.kept) << summary.dump();
}

// Skip writes fresh.txt alone and keeps the two readmes, the notes and three times dup.txt: 1 and
// 6. Overwrite counts 7 written although the three dup.txt leave one file, the last. Rename gives
// newcomers the next free number, so "alt" keeps the plain name. RenameExisting moves the present
// holder away each time: "alt" goes to (2) when "eins" comes, "eins" to (3), "zwei" to (4), and
// "drei" holds the plain name at the end.
INSTANTIATE_TEST_SUITE_P(
    Policies, PolicyTable,
    ::testing::Values(PolicyRow{"Skip",
                                "",
                                {{"z/readme.txt", "old readme\n"},
                                 {"z/notes.txt", "late notes\n"},
                                 {"z/fresh.txt", "fresh\n"},
                                 {"s/readme.txt", "old readme\n"},
                                 {"p/dup.txt", "alt\n"}},
                                1,
                                6},
                      PolicyRow{"Overwrite",
                                "--overwrite",
                                {{"z/readme.txt", "new readme\n"},
                                 {"z/notes.txt", "new notes\n"},
                                 {"z/fresh.txt", "fresh\n"},
                                 {"s/readme.txt", "new readme\n"},
                                 {"p/dup.txt", "drei"}},
                                7,
                                0},
                      PolicyRow{"Rename",
                                "--conflict rename",
                                {{"z/readme.txt", "old readme\n"},
                                 {"z/readme (2).txt", "new readme\n"},
                                 {"z/notes.txt", "late notes\n"},
                                 {"z/notes (2).txt", "new notes\n"},
                                 {"z/fresh.txt", "fresh\n"},
                                 {"s/readme.txt", "old readme\n"},
                                 {"s/readme (2).txt", "new readme\n"},
                                 {"p/dup.txt", "alt\n"},
                                 {"p/dup (2).txt", "eins"},
                                 {"p/dup (3).txt", "zwei"},
                                 {"p/dup (4).txt", "drei"}},
                                7,
                                0},
                      PolicyRow{"RenameExisting",
                                "--conflict=rename-existing",
                                {{"z/readme.txt", "new readme\n"},
                                 {"z/readme (2).txt", "old readme\n"},
                                 {"z/notes.txt", "new notes\n"},
                                 {"z/notes (2).txt", "late notes\n"},
                                 {"z/fresh.txt", "fresh\n"},
                                 {"s/readme.txt", "new readme\n"},
                                 {"s/readme (2).txt", "old readme\n"},
                                 {"p/dup.txt", "drei"},
                                 {"p/dup (2).txt", "alt\n"},
                                 {"p/dup (3).txt", "eins"},
                                 {"p/dup (4).txt", "zwei"}},
                                7,
                                0},
                      // The old readmes are replaced, the late notes stay; of the three
                      // dup.txt of 2020 only the first beats the file of 2000.
                      PolicyRow{"Newer",
                                "--conflict newer",
                                {{"z/readme.txt", "new readme\n"},
                                 {"z/notes.txt", "late notes\n"},
                                 {"z/fresh.txt", "fresh\n"},
                                 {"s/readme.txt", "new readme\n"},
                                 {"p/dup.txt", "eins"}},
                                4,
                                3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConflictProgramTest, JunkIncludeAndExcludeOnAnArchiveFromAnotherSystem) {
    // Drops the three archives of SetUp, so the expected files come from mac.zip alone.
    fs::remove_all(dir / "src");
    dir.folder("src");
    // Eight entries: side files of macOS and Windows, both at the top and inside docs, among the
    // three real files a.txt, b.log and docs/c.txt.
    python("src/mac.zip", {"__MACOSX/._a.txt", "rsrc", "a.txt", "a", "b.log", "b", ".DS_Store",
                           "ds", "docs/Thumbs.db", "th", "docs/desktop.ini", "di", "docs/._c.txt",
                           "rsrc", "docs/c.txt", "c"});
    struct Row {
        // Shell text: the single quotes around the patterns keep the shell from expanding them
        // before the program sees them.
        std::string options;
        Files expected;
    };
    const std::vector<Row> rows = {
        {"--skip-junk", {{"a.txt", "a"}, {"b.log", "b"}, {"docs/c.txt", "c"}}},
        {"--skip-junk --exclude '*.log'", {{"a.txt", "a"}, {"docs/c.txt", "c"}}},
        {"--include 'docs/*' --exclude '*.ini' --exclude '*/._*'",
         {{"docs/Thumbs.db", "th"}, {"docs/c.txt", "c"}}},
        {"--include '*.log' --include 'a.*'", {{"a.txt", "a"}, {"b.log", "b"}}},
    };
    for (const Row& row : rows) {
        // Files left from the row before would count as conflicts and would also show up in the
        // comparison.
        fs::remove_all(dir / "out");
        // With --layout base the files lie directly in out; without it they would go to a folder
        // named after the archive, as in the policy table.
        ProgramRun run = runShell(batch(row.options + " --layout base"));
        EXPECT_EQ(run.status, 0) << row.options << "\n" << run.out;
        EXPECT_EQ(filesBelow(dir / "out"), row.expected) << row.options << "\n" << run.out;
        // Entries that were filtered out must not be reported as errors or warnings. Both output
        // streams are in run.out, so the check covers both.
        EXPECT_EQ(run.out.find(": Fehler "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(": Warnung "), std::string::npos) << run.out;
    }
}

TEST_F(ConflictProgramTest, AskWithoutATerminalKeepsFilesAndSaysSoOnce) {
    preset();
    // Standard input is /dev/null and the output goes into a pipe, so neither of them is a
    // terminal.
    ProgramRun run = runShell(batch("--conflict ask") + " </dev/null");
    // Success although the conflicts are kept: z/fresh.txt meets no file and is still written.
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string warning = "--conflict ask: kein Terminal für die Rückfrage";
    // This has to be an ASSERT: without the warning both searches below would return npos and
    // agree.
    ASSERT_NE(run.out.find(warning), std::string::npos) << run.out;
    // First and last place being the same means the warning appears once, although six entries in
    // three archives meet an existing file.
    EXPECT_EQ(run.out.find(warning), run.out.rfind(warning)) << run.out;
    EXPECT_EQ(run.out.find("Überschreiben?"), std::string::npos) << run.out;
    EXPECT_EQ(readAll(dir / "out/z/readme.txt"), "old readme\n");
    EXPECT_EQ(readAll(dir / "out/z/fresh.txt"), "fresh\n");
}

// Ctrl-C typed on the terminal.
const std::string kInterrupt = "\x03";

// The program on a pseudo-terminal, its arguments `args`: each question is answered when it
// shows. Returns the whole terminal output; `status` gets the exit status.
std::string runOnTerminal(const std::vector<std::string>& args,
                          const std::vector<std::string>& answers, int& status, int& questions) {
    // Set first, so that the early return without a pseudo-terminal leaves defined values that the
    // callers' checks reject.
    status = -1;
    questions = 0;
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process
    // itself. The other side can be opened only after grantpt and unlockpt.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return "no pseudo-terminal";
    const std::string slaveName = ::ptsname(master);
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // Opened after setsid and without O_NOCTTY, so this terminal becomes the controlling one
        // of the new session. Without that a typed Ctrl-C would reach the program as no signal.
        // Only the child opens this side, which lets the parent notice when it closes.
        int slave = ::open(slaveName.c_str(), O_RDWR);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::close(master);
        // Started directly: a shell in between would take the Ctrl-C itself.
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which live until execv replaces the
        // process. args[0] must be a path, since execv does not search PATH.
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The end of the question, so an answer is typed only once the whole question has appeared.
    const std::string prompt = "[u]mbenennen: ";
    std::string output;
    // The place behind the last question answered. The search starts here in the collected output,
    // not in the latest chunk, so a question split over two reads is still found and none is
    // answered twice.
    std::size_t seen = 0;
    for (;;) {
        pollfd wait{master, POLLIN, 0};
        // A guard against a hang only: the program answers within moments.
        if (::poll(&wait, 1, 60000) <= 0) {
            ::kill(child, SIGKILL);
            // The killed program did not exit normally, so `status` becomes -1 and the note in the
            // output tells why.
            output += "\n[keine Ausgabe mehr]";
            break;
        }
        char buffer[4096];
        ssize_t got = ::read(master, buffer, sizeof buffer);
        // Once the last user of the other side is gone, Linux reports an error here instead of an
        // end of file, so both count as the end.
        if (got <= 0)
            break;  // the program ended and the terminal closed
        output.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t at = output.find(prompt, seen); at != std::string::npos;
             at = output.find(prompt, seen)) {
            seen = at + prompt.size();
            // When the answers are used up, further questions get "n". The run then goes on to its
            // end, and `questions` shows that there were too many.
            std::string answer =
                static_cast<std::size_t>(questions) < answers.size() ? answers[questions] : "n";
            ++questions;
            // The terminal turns this byte into SIGINT at once, without waiting for a line end. A
            // newline would add an empty line as a further answer.
            if (answer != kInterrupt)
                answer += "\n";
            if (::write(master, answer.data(), answer.size()) < 0)
                break;
        }
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ::close(master);
    // A program ended by a signal gives -1, so an expected status such as 130 must come from a
    // regular exit.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

TEST_F(ConflictProgramTest, AskOnATerminalRenamesSkipsAndOverwritesTheRest) {
    // One archive with three existing files, a second one with one more.
    fs::remove_all(dir / "src");
    dir.folder("src");
    python("src/eins.zip", {"x.txt", "neu x", "y.txt", "neu y", "z.txt", "neu z"});
    python("src/zwei.zip", {"w.txt", "neu w"});
    fs::remove_all(dir / "out");
    // The old content is "alt " and the first letter of the name, so x.txt holds "alt x" and can
    // be told from "neu x" in the archive.
    for (const char* name : {"x.txt", "y.txt", "z.txt", "w.txt"})
        dir.file(std::string("out/") + name, std::string("alt ") + name[0]);
    int status = 0;
    int questions = 0;
    // An unknown answer first: asked again. Then rename x, keep y, all for the rest.
    // The sources in this order (a folder's archives come in listing order).
    const std::vector<std::string> command = {
        program(),    "--batch",   dir / "src/eins.zip", dir / "src/zwei.zip",
        "-d",         dir / "out", "--layout",           "base",
        "--conflict", "ask"};
    // Traced: "?" and "u" both belong to x.txt, "n" to y.txt and "a" to z.txt, which makes four
    // questions for three files.
    const std::string output = runOnTerminal(command, {"?", "u", "n", "a"}, status, questions);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(questions, 4) << output;
    EXPECT_NE(output.find("eins.zip: x.txt existiert. Überschreiben? [j]a, [n]ein, [a]lle, "
                          "[k]eine, [u]mbenennen: "),
              std::string::npos)
        << output;
    // "All" was answered within eins.zip and must also hold for zwei.zip, so w.txt is overwritten
    // without a question.
    EXPECT_EQ(output.find("w.txt existiert"), std::string::npos) << output;
    EXPECT_EQ(filesBelow(dir / "out"), (Files{{"x.txt", "alt x"},
                                              {"x (2).txt", "neu x"},
                                              {"y.txt", "alt y"},
                                              {"z.txt", "neu z"},
                                              {"w.txt", "neu w"}}))
        << output;
}

// Ctrl-C at the question: the read ends, this file and the rest of the
// archive are kept, the run stops after it and nothing more is asked.
TEST_F(ConflictProgramTest, CtrlCAtTheQuestionKeepsTheRestAndStops) {
    fs::remove_all(dir / "src");
    dir.folder("src");
    python("src/eins.zip", {"x.txt", "neu x", "y.txt", "neu y"});
    python("src/zwei.zip", {"w.txt", "neu w"});
    fs::remove_all(dir / "out");
    for (const char* name : {"x.txt", "y.txt", "w.txt"})
        dir.file(std::string("out/") + name, std::string("alt ") + name[0]);
    int status = 0;
    int questions = 0;
    const std::vector<std::string> command = {
        program(),    "--batch",   dir / "src/eins.zip", dir / "src/zwei.zip",
        "-d",         dir / "out", "--layout",           "base",
        "--conflict", "ask"};
    // One answer only: a second question would get "n" and raise the count checked below.
    const std::string output = runOnTerminal(command, {kInterrupt}, status, questions);
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The program returns it by a
    // regular exit after winding up its run.
    EXPECT_EQ(status, 130) << output;
    EXPECT_EQ(questions, 1) << output;
    // y.txt shows that the rest of the archive is kept, w.txt that the next archive is no longer
    // unpacked.
    EXPECT_EQ(filesBelow(dir / "out"),
              (Files{{"x.txt", "alt x"}, {"y.txt", "alt y"}, {"w.txt", "alt w"}}))
        << output;
}

}  // namespace
