// The real program in its own process on archives made by zip: multi-part
// sets as one item each, a re-run without overwrite, a missing engine, a
// folder the user may not enter, a FIFO, hostile names, --report, and
// SIGTERM during an archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/cli/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs a shell command line, stdout and stderr together.
ProgramRun runShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string program() {
    return RAVELBOX_PROGRAM;
}

std::size_t filesBelow(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.file("data/a.txt", "erste Datei\n");
        std::string noise;
        for (unsigned i = 0; i < 200 * 1024; ++i)
            noise += static_cast<char>((i * 7919u + i / 5) & 0xffu);
        dir.file("data/noise.bin", noise);
        dir.folder("src");
    }
    // A split set made by zip -s in src/<name>.zip, .z01, ...
    void makeSplit(const std::string& name) {
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -0 -s 64k " +
                          shellQuoted(dir / ("src/" + name + ".zip")) + " a.txt noise.bin"));
    }
    TempFolder dir{"ravelbox-program"};
};

TEST_F(ProgramTest, NumberedAndSplitSetsAreOneItemEachUnpackedOnce) {
    makeSplit("photos2001");
    // A numbered set: the parts of a split set under numbered names.
    makeSplit("tmpset");
    int parts = 0;
    while (fs::exists(
        dir / ("src/tmpset.z" + std::string(parts < 9 ? "0" : "") + std::to_string(parts + 1))))
        ++parts;
    ASSERT_GE(parts, 3);
    for (int i = 1; i <= parts; ++i) {
        char from[32], to[32];
        std::snprintf(from, sizeof from, "src/tmpset.z%02d", i);
        std::snprintf(to, sizeof to, "src/backup%03d.zip", i);
        fs::rename(dir / from, dir / to);
    }
    char last[32];
    std::snprintf(last, sizeof last, "src/backup%03d.zip", parts + 1);
    fs::rename(dir / "src/tmpset.zip", dir / last);

    ProgramRun run =
        runShell(program() + " --batch " + shellQuoted(dir / "src") + " -d " +
                 shellQuoted(dir / "out") + " --report " + shellQuoted(dir / "report.txt"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("2 von 2 Zip-Dateien entpackt, keine Fehler\n"
                           "4 Dateien geschrieben, 0 vorhandene behalten\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(readAll(dir / "out/photos2001/a.txt"), "erste Datei\n");
    EXPECT_EQ(readAll(dir / "out/backup/a.txt"), "erste Datei\n");
    EXPECT_EQ(fs::file_size(dir / "out/backup/noise.bin"), 200u * 1024);
    const std::string report = readAll(dir / "report.txt");
    EXPECT_NE(report.find("photos2001.zip: entpackt (2 geschrieben, 0 behalten)\n"),
              std::string::npos)
        << report;
}

TEST_F(ProgramTest, ReRunWithoutOverwriteSaysNothingWasWritten) {
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/one.zip") + " a.txt noise.bin"));
    const std::string command = program() + " --batch " + shellQuoted(dir / "src");
    ASSERT_EQ(runShell(command).status, 0);
    ProgramRun again = runShell(command);
    EXPECT_EQ(again.status, 1) << again.out;
    EXPECT_NE(again.out.find("0 Dateien geschrieben, 2 vorhandene behalten\n"), std::string::npos)
        << again.out;
}

TEST_F(ProgramTest, MissingEngineFailsEveryArchiveOnce) {
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/one.zip") + " a.txt && cp " +
                      shellQuoted(dir / "src/one.zip") + " " + shellQuoted(dir / "src/two.zip")));
    fs::copy_file(program(), dir / "ravelbox");
    ProgramRun run =
        runShell(shellQuoted(dir / "ravelbox") + " --batch " + shellQuoted(dir / "src"));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("0 von 2 Zip-Dateien entpackt, 2 mit Fehlern"), std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(dir / "src/one/a.txt"));
}

TEST_F(ProgramTest, FolderTheUserMayNotEnterIsNotReplacedByTheCurrentFolder) {
    if (::geteuid() != 0 || !shell("command -v setpriv"))
        GTEST_SKIP() << "needs root to switch to the user nobody";
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/a.zip") + " a.txt && zip -q " +
                      shellQuoted(dir / "src/b.zip") + " a.txt"));
    dir.folder("out/a");  // root's, mode 0700: nobody cannot enter it
    ::chmod((dir / "out/a").c_str(), 0700);
    dir.folder("cwd");
    for (const char* open : {"", "/src", "/out", "/cwd", "/data"})
        ::chmod((dir.path() + open).c_str(), 0777);
    for (const char* file : {"src/a.zip", "src/b.zip"})
        ::chmod((dir / file).c_str(), 0644);
    ProgramRun run =
        runShell("cd " + shellQuoted(dir / "cwd") +
                 " && setpriv --reuid=nobody --regid=nogroup --clear-groups " + program() +
                 " --batch " + shellQuoted(dir / "src") + " -d " + shellQuoted(dir / "out"));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("a.zip: Zielverzeichnis \"" + dir / "out/a" +
                           "\" kann nicht benutzt werden: keine Berechtigung"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(filesBelow(dir / "cwd"), 0u);
    EXPECT_EQ(readAll(dir / "out/b/a.txt"), "erste Datei\n");
}

TEST_F(ProgramTest, FifoAndHostileNamesAreRefusedOrKeptInside) {
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/...zip") + " a.txt"));
    dir.file("src/esc\x1b[2J.zip", "PK\x03\x04 no archive");
    dir.pipe("src/x.zip");
    ProgramRun run = runShell("timeout 60 " + program() + " --batch " + shellQuoted(dir / "src") +
                              " -d " + shellQuoted(dir / "out/base"));
    EXPECT_EQ(run.status, 1) << run.out;
    // The FIFO is either not listed or refused; it never blocks the run.
    EXPECT_EQ(run.out.find("x.zip: Fehler"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("esc?[2J.zip"), std::string::npos) << run.out;
    EXPECT_EQ(readAll(dir / "out/base/_../a.txt"), "erste Datei\n");
    EXPECT_FALSE(fs::exists(dir / "out/a.txt"));
    ProgramRun list =
        runShell("timeout 60 " + program() + " --list " + shellQuoted(dir / "src/x.zip"));
    EXPECT_EQ(list.status, 2) << list.out;
}

TEST_F(ProgramTest, SigtermCancelsTheArchiveLeavesNoTemporaryFilesAndExits143) {
    // 1 GiB of zeros packs small and takes a while to write.
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") +
                      " && head -c 1073741824 /dev/zero > zeros.bin && zip -q -1 " +
                      shellQuoted(dir / "src/big.zip") + " zeros.bin && rm zeros.bin"));
    const std::string out = dir / "out";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int log = ::open((dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execl(program().c_str(), "ravelbox", "--batch", (dir / "src").c_str(), "-d", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the engine has started writing, then ask the program to end.
    // A file being written has no name yet (or a temporary one): the program
    // holds it open below out/big.
    const std::string inProgress = out + "/big/";
    auto holdsAFileIn = [&]() {
        std::error_code error;
        for (const auto& item :
             fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
            std::error_code linkError;
            const std::string target = fs::read_symlink(item.path(), linkError).string();
            if (!linkError && target.rfind(inProgress, 0) == 0)
                return true;
        }
        return false;
    };
    bool writing = false;
    for (int i = 0; i < 3000 && !writing; ++i) {
        writing = holdsAFileIn();
        if (!writing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(writing);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    const std::string log = readAll(dir / "log.txt");
    EXPECT_NE(log.find("Abgebrochen: big.zip\n"), std::string::npos) << log;
    EXPECT_EQ(filesBelow(out), 0u);  // the partly written file is gone
}

}  // namespace

namespace {

// The usual option forms on the real program: a folder searched with -r and
// an archive file given directly, unpacked in the order given.
TEST_F(ProgramTest, TwoSourcesGroupedOptionsAndDestEquals) {
    dir.folder("src/sub");
    dir.folder("other");
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/sub/one.zip") + " a.txt && zip -q " +
                      shellQuoted(dir / "other/two.zip") + " noise.bin"));
    ProgramRun run = runShell(program() + " --batch " + shellQuoted(dir / "other/two.zip") + " " +
                              shellQuoted(dir / "src") + " -rq --dest=" + shellQuoted(dir / "out") +
                              " --report " + shellQuoted(dir / "report.txt"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readAll(dir / "out/one/a.txt"), "erste Datei\n");
    EXPECT_EQ(fs::file_size(dir / "out/two/noise.bin"), 200u * 1024);
    const std::string report = readAll(dir / "report.txt");
    const std::size_t two = report.find("other/two.zip: entpackt");
    const std::size_t one = report.find("src/sub/one.zip: entpackt");
    ASSERT_NE(two, std::string::npos) << report;
    ASSERT_NE(one, std::string::npos) << report;
    EXPECT_LT(two, one) << "sources are unpacked in the order given\n" << report;
}

// ravelbox-cli names itself as called; a usage error is one line, status 2.
TEST_F(ProgramTest, UsageErrorIsOneLineNamingTheProgramAsCalled) {
    fs::create_symlink(RAVELBOX_CLI_PROGRAM, dir / "entpacker");
    struct Row {
        const char* args;
        const char* line;
    };
    const Row rows[] = {
        {"--batch x --bogus", "entpacker: Unbekannte Option: --bogus (Hilfe: entpacker --help)\n"},
        {"--batch x -rZ", "entpacker: Unbekannte Option: -Z (Hilfe: entpacker --help)\n"},
        {"--batch x --dest",
         "entpacker: Wert fehlt für Option: --dest (Hilfe: entpacker --help)\n"},
    };
    for (const Row& row : rows) {
        ProgramRun run = runShell(shellQuoted(dir / "entpacker") + " " + row.args);
        EXPECT_EQ(run.status, 2) << row.args;
        EXPECT_EQ(run.out, row.line);
    }
    ProgramRun help = runShell(shellQuoted(dir / "entpacker") + " --help");
    EXPECT_NE(help.out.find("  entpacker --batch QUELLE"), std::string::npos) << help.out;
}

}  // namespace

namespace {

// Checks --json output with Python's json module: every stdout line of a
// batch run is an object with the documented fields, the last one the
// summary; a listing is one object. Prints "ok" or what is wrong.
constexpr const char* kJsonChecker = R"PY(
import json, sys
mode, path = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
def need(obj, fields):
    for name, kind in fields.items():
        assert name in obj, "missing " + name
        assert isinstance(obj[name], kind), name + " has the wrong type"
if mode == "list":
    obj = json.loads(text)
    need(obj, {"archive": str, "comment": str, "entries": list, "start_offset": int,
               "warnings": list})
    assert "encoding" in obj
    for e in obj["entries"]:
        need(e, {"name": str, "size": int, "compressed_size": int, "method": str,
                 "crc32": str, "time": str, "encrypted": bool})
        assert len(e["crc32"]) == 8 and int(e["crc32"], 16) >= 0
        assert len(e["time"]) == 19 and e["time"][10] == "T"
    print("ok", len(obj["entries"]), ",".join(e["name"] for e in obj["entries"]),
          sum(e["encrypted"] for e in obj["entries"]))
else:
    lines = [json.loads(l) for l in text.splitlines()]
    *archives, summary = lines
    for a in archives:
        need(a, {"type": str, "name": str, "target": str, "state": str, "written": int,
                 "kept": int, "failed": int, "reports": list})
        assert a["type"] == "archive"
        for r in a["reports"]:
            need(r, {"origin": str, "id": int, "severity": str, "text": str})
    need(summary, {"type": str, "archives": int, "unpacked": int, "failed": int,
                   "written": int, "kept": int, "exit_status": int, "reports": list})
    assert summary["type"] == "summary"
    print("ok", " ".join(a["name"] + "=" + a["state"] for a in archives),
          summary["exit_status"], ";".join(r["severity"] for a in archives for r in a["reports"]))
)PY";

std::string checkJson(TempFolder& dir, const std::string& mode, const std::string& file) {
    dir.file("check_json.py", kJsonChecker);
    return runShell("python3 " + shellQuoted(dir / "check_json.py") + " " + mode + " " +
                    shellQuoted(file))
        .out;
}

TEST_F(ProgramTest, JsonLinesForABatchRunParseAndFollowTheSchema) {
    dir.folder("src/sub");
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q " +
                      shellQuoted(dir / "src/good.zip") + " a.txt"));
    dir.file("src/sub/bad.zip", "PK\x05\x06 kein Archiv");
    // In a subshell: only stdout goes to the file, stderr stays in run.out.
    ProgramRun run =
        runShell("(" + program() + " --json -r --batch " + shellQuoted(dir / "src") + " -d " +
                 shellQuoted(dir / "out") + " >" + shellQuoted(dir / "out.jsonl") + ")");
    EXPECT_EQ(run.status, 1) << run.out;
    // The human summary went to stderr, stdout holds JSON only.
    EXPECT_NE(run.out.find("1 von 2 Zip-Dateien entpackt"), std::string::npos) << run.out;
    const std::string checked = checkJson(dir, "batch", dir / "out.jsonl");
    EXPECT_EQ(checked.rfind("ok good.zip=unpacked sub/bad.zip=failed 1 error", 0), 0u)
        << checked << readAll(dir / "out.jsonl");
}

TEST_F(ProgramTest, JsonListingParsesAndFollowsTheSchema) {
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -P pw " +
                      shellQuoted(dir / "enc.zip") + " a.txt noise.bin"));
    ProgramRun run = runShell(program() + " --list " + shellQuoted(dir / "enc.zip") + " --json >" +
                              shellQuoted(dir / "list.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string checked = checkJson(dir, "list", dir / "list.json");
    EXPECT_EQ(checked, "ok 2 a.txt,noise.bin 2\n") << checked << readAll(dir / "list.json");
}

}  // namespace

namespace {

// --memory-limit reaches the engine: an LZMA entry whose dictionary is
// larger than the limit is refused, and unpacks without the limit.
TEST_F(ProgramTest, MemoryLimitReachesTheEngine) {
    dir.folder("lz");
    ASSERT_TRUE(shell("python3 -c \"import zipfile, os; z = zipfile.ZipFile('" +
                      (dir / "lz/big.zip") +
                      "', 'w', zipfile.ZIP_LZMA); z.writestr('a.bin', os.urandom(1500000) * 2); "
                      "z.close()\""));
    ProgramRun limited = runShell(program() + " -q --memory-limit 1 --batch " +
                                  shellQuoted(dir / "lz") + " -d " + shellQuoted(dir / "o1"));
    EXPECT_EQ(limited.status, 1) << limited.out;
    EXPECT_NE(limited.out.find("Grenze von 1 MiB"), std::string::npos) << limited.out;
    ProgramRun free = runShell(program() + " -q --batch " + shellQuoted(dir / "lz") + " -d " +
                               shellQuoted(dir / "o2"));
    EXPECT_EQ(free.status, 0) << free.out;
    EXPECT_EQ(fs::file_size(dir / "o2/big/a.bin"), 3000000u);
    ProgramRun zero = runShell(program() + " --memory-limit=0 --batch " + shellQuoted(dir / "lz"));
    EXPECT_EQ(zero.status, 2) << zero.out;
}

}  // namespace

namespace {

// "-p -" inside a group of short options reads the password from the input;
// an empty answer stays the password and does not take the next argument.
TEST_F(ProgramTest, DashPasswordInAGroupIsReadFromTheInput) {
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -P geheim " +
                      shellQuoted(dir / "src/enc.zip") + " a.txt"));
    ProgramRun run = runShell("echo geheim | " + program() + " -qp- --batch " +
                              shellQuoted(dir / "src") + " -d " + shellQuoted(dir / "out"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readAll(dir / "out/enc/a.txt"), "erste Datei\n");
    ProgramRun empty = runShell(program() + " -qp- --batch " + shellQuoted(dir / "src") + " -d " +
                                shellQuoted(dir / "out2") + " </dev/null");
    EXPECT_EQ(empty.status, 1) << "the run starts and the password is wrong\n" << empty.out;
}

}  // namespace
