// Passwords per archive, through the real program on archives made by zip
// and 7zz: three passwords from one --password-file (ZipCrypto and AES), an
// archive whose password is missing, the questions on a pseudo-terminal
// (echo off, a wrong answer, then the right one; "-p -" asking per archive
// too), no question without a terminal, and no password text in anything
// the program writes.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/cli/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

// Passwords no text of the program could contain by chance.
constexpr const char* kAlpha = "Qx7-alpha-Pw";
constexpr const char* kBeta = "Zr4-beta-Pw";
constexpr const char* kGamma = "Mk2-gamma-Pw";
constexpr const char* kMissing = "Vn9-fehlt-Pw";
constexpr const char* kWrong = "Wt5-falsch-Pw";

struct ProgramRun {
    int status = -1;
    std::string out;  // stdout and stderr together
};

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

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Runs the program on a pseudo-terminal (stdin, stdout and stderr) and types
// the next answer each time `prompt` appears once more. The safety limit only
// ends a run that hangs; no result depends on time.
ProgramRun runOnTerminal(const std::vector<std::string>& args, const std::string& prompt,
                         const std::vector<std::string>& answers) {
    std::vector<char*> argv;
    std::vector<std::string> storage = args;
    storage.insert(storage.begin(), RAVELBOX_PROGRAM);
    for (std::string& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    if (child < 0)
        return run;
    std::size_t sent = 0;
    bool ended = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < limit) {
        pollfd wait{master, POLLIN, 0};
        if (::poll(&wait, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            ended = got <= 0;  // EIO: the program has ended and closed the terminal
            if (ended)
                break;
            run.out.append(buffer, static_cast<std::size_t>(got));
        }
        if (sent < answers.size() && count(run.out, prompt) > sent) {
            const std::string line = answers[sent++] + "\n";
            EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
    }
    int status = 0;
    if (!ended) {
        ::kill(child, SIGKILL);
        ADD_FAILURE() << "the program hung on the terminal:\n" << run.out;
    }
    ::waitpid(child, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PasswordProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.file("data/bericht.txt", "Bericht 2025\n");
        dir.file("data/offen.txt", "nicht geheim\n");
        dir.folder("src");
    }
    void zipCrypto(const std::string& archive, const std::string& password) {
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -P " +
                          shellQuoted(password) + " " + shellQuoted(dir / ("src/" + archive)) +
                          " bericht.txt offen.txt"));
    }
    // 7zz writes ZipCrypto or WinZip AES.
    void sevenZip(const std::string& archive, const std::string& password,
                  const std::string& method) {
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && 7zz a -tzip -mem=" + method +
                          " -p" + shellQuoted(password) + " " +
                          shellQuoted(dir / ("src/" + archive)) + " bericht.txt"));
    }
    std::string passwordFile(const std::string& text, mode_t mode = 0600) {
        const std::string path = dir.file("passwords.txt", text);
        ::chmod(path.c_str(), mode);
        return path;
    }
    void expectNoPassword(const std::string& text, const std::string& where) {
        for (const char* password : {kAlpha, kBeta, kGamma, kMissing, kWrong})
            EXPECT_EQ(text.find(password), std::string::npos) << password << " in " << where;
    }
    std::string out(const std::string& relative) const { return dir / ("out/" + relative); }

    TempFolder dir{"ravelbox-passwords"};
};

TEST_F(PasswordProgramTest, ThreePasswordsFromOneFileAndAMissingOneFailsOnlyItsArchive) {
    zipCrypto("berichte-2025.zip", kAlpha);
    sevenZip("aes.zip", kBeta, "AES256");
    sevenZip("zc7.zip", kGamma, "ZipCrypto");
    zipCrypto("vier.zip", kMissing);
    const std::string file =
        passwordFile(std::string(kAlpha) + "\r\n" + kBeta + "\n\n" + kGamma);  // no last LF
    ProgramRun run = runShell(
        "(" + std::string(RAVELBOX_PROGRAM) + " --json --batch " + shellQuoted(dir / "src") +
        " -d " + shellQuoted(dir / "out") + " --password-file " + shellQuoted(file) + " --report " +
        shellQuoted(dir / "report.txt") + " >" + shellQuoted(dir / "out.jsonl") + ")");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(readAll(out("berichte-2025/bericht.txt")), "Bericht 2025\n");
    EXPECT_EQ(readAll(out("berichte-2025/offen.txt")), "nicht geheim\n");
    EXPECT_EQ(readAll(out("aes/bericht.txt")), "Bericht 2025\n");
    EXPECT_EQ(readAll(out("zc7/bericht.txt")), "Bericht 2025\n");
    EXPECT_FALSE(fs::exists(out("vier"))) << "nothing is written for it, not even its folder";
    EXPECT_NE(run.out.find("3 von 4 Zip-Dateien entpackt, 1 mit Fehlern: vier.zip"),
              std::string::npos)
        << run.out;
    const std::string report = readAll(dir / "report.txt");
    EXPECT_NE(report.find("vier.zip: fehlgeschlagen (0 geschrieben, 0 behalten)\n"
                          "  [Lauf, Fehler] kein passendes Passwort"),
              std::string::npos)
        << report;
    const std::string json = readAll(dir / "out.jsonl");
    EXPECT_NE(json.find("kein passendes Passwort"), std::string::npos) << json;
    // Wrong candidates leave no trace: no "Falsches Passwort" of the checks.
    EXPECT_EQ(report.find("Falsch"), std::string::npos) << report;
    expectNoPassword(run.out, "the output");
    expectNoPassword(report, "the report");
    expectNoPassword(json, "the JSON lines");
}

// Hostile cases: names the engine's patterns would take for wildcards, and a
// damaged entry that the right password fails the CRC of.
TEST_F(PasswordProgramTest, WildcardNamesAndADamagedEntryDoNotMisleadTheCheck) {
    dir.file("wild/ordner/a*b.txt", "stern\n");  // the smallest: the one tested
    dir.file("wild/ordner/a?b.txt", "frage, etwas länger\n");
    dir.file("wild/ordner/[x]b.txt", "klammer, noch etwas länger\n");
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "wild") + " && zip -q -P " + shellQuoted(kAlpha) +
                      " " + shellQuoted(dir / "src/wild.zip") +
                      " 'ordner/a*b.txt' 'ordner/a?b.txt' 'ordner/[x]b.txt'"));
    // Two passwords in one archive: "a*b.txt" (alpha, the one tested) would
    // select "a-lang-b.txt" (beta) too as a pattern of its own.
    dir.file("mixed/a*b.txt", "stern\n");
    dir.file("mixed/a-lang-b.txt", "anderes Passwort, länger\n");
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "mixed") + " && zip -q -P " + shellQuoted(kAlpha) +
                      " " + shellQuoted(dir / "src/gemischt.zip") + " 'a*b.txt' && zip -q -P " +
                      shellQuoted(kBeta) + " " + shellQuoted(dir / "src/gemischt.zip") +
                      " a-lang-b.txt"));
    dir.file("data/gross.txt", std::string(300, 'X'));
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -0 -P " +
                      shellQuoted(kAlpha) + " " + shellQuoted(dir / "src/kaputt.zip") +
                      " bericht.txt gross.txt"));
    // One byte of bericht.txt's (stored, encrypted) data flipped.
    ASSERT_TRUE(
        shell("python3 -c 'import struct,sys,zipfile\n"
              "p=sys.argv[1]; d=bytearray(open(p,\"rb\").read())\n"
              "h=zipfile.ZipFile(p).getinfo(\"bericht.txt\").header_offset\n"
              "n,e=struct.unpack(\"<HH\",d[h+26:h+30]); d[h+30+n+e+12+3]^=0x55\n"
              "open(p,\"wb\").write(d)' " +
              shellQuoted(dir / "src/kaputt.zip")));
    const std::string file = passwordFile(std::string(kWrong) + "\n" + kAlpha + "\n");
    ProgramRun run =
        runShell(std::string(RAVELBOX_PROGRAM) + " -q --batch " + shellQuoted(dir / "src") +
                 " -d " + shellQuoted(dir / "out") + " --password-file " + shellQuoted(file));
    EXPECT_EQ(readAll(out("wild/ordner/a*b.txt")), "stern\n");
    // The tested entry was found by its pattern (a folder's '/' is '\\' in
    // the component): the check decided, nothing was taken unchecked.
    EXPECT_EQ(run.out.find("vorab pr"), std::string::npos) << run.out;
    EXPECT_EQ(readAll(out("wild/ordner/a?b.txt")), "frage, etwas länger\n");
    EXPECT_EQ(readAll(out("wild/ordner/[x]b.txt")), "klammer, noch etwas länger\n");
    EXPECT_EQ(readAll(out("gemischt/a*b.txt")), "stern\n");
    EXPECT_NE(run.out.find("gemischt.zip: Fehler 23: a-lang-b.txt: Falsches Passwort"),
              std::string::npos)
        << run.out;
    // The damaged entry fails as damaged, the rest is unpacked with the password.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out.find("kein passendes Passwort"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("kaputt.zip: Fehler 25: bericht.txt: CRC-Fehler"), std::string::npos)
        << run.out;
    EXPECT_EQ(readAll(out("kaputt/gross.txt")), std::string(300, 'X'));
    EXPECT_FALSE(fs::exists(out("kaputt/bericht.txt")));
    expectNoPassword(run.out, "the output");
}

// A split set is rejoined for each check; its parts must not blur the verdict.
TEST_F(PasswordProgramTest, AnEncryptedSplitSetIsCheckedLikeOneArchive) {
    std::string noise;
    for (unsigned i = 0; i < 200 * 1024; ++i)
        noise += static_cast<char>((i * 7919u + i / 5) & 0xffu);
    dir.file("data/noise.bin", noise);
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && zip -q -0 -s 64k -P " +
                      shellQuoted(kBeta) + " " + shellQuoted(dir / "src/set.zip") +
                      " bericht.txt noise.bin"));
    const std::string file = passwordFile(std::string(kWrong) + "\n" + kBeta + "\n");
    ProgramRun run =
        runShell(std::string(RAVELBOX_PROGRAM) + " --batch " + shellQuoted(dir / "src") + " -d " +
                 shellQuoted(dir / "out") + " --password-file " + shellQuoted(file));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("vorab pr"), std::string::npos) << run.out;
    EXPECT_EQ(readAll(out("set/noise.bin")), noise);
    EXPECT_EQ(readAll(out("set/bericht.txt")), "Bericht 2025\n");
}

TEST_F(PasswordProgramTest, AnUnreadablePasswordFileIsAUsageErrorNamingIt) {
    zipCrypto("a.zip", kAlpha);
    ProgramRun missing =
        runShell(std::string(RAVELBOX_PROGRAM) + " --batch " + shellQuoted(dir / "src") +
                 " --password-file " + shellQuoted(dir / "nirgends.txt"));
    EXPECT_EQ(missing.status, 2) << missing.out;
    EXPECT_NE(missing.out.find("Passwortdatei kann nicht gelesen werden: " + dir / "nirgends.txt"),
              std::string::npos)
        << missing.out;
    EXPECT_FALSE(fs::exists(dir / "src/a")) << "nothing is unpacked";

    // Readable by others: a warning, and the run goes on.
    const std::string file = passwordFile(std::string(kAlpha) + "\n", 0644);
    ProgramRun open =
        runShell(std::string(RAVELBOX_PROGRAM) + " -q --batch " + shellQuoted(dir / "src") +
                 " -d " + shellQuoted(dir / "out") + " --password-file " + shellQuoted(file));
    EXPECT_EQ(open.status, 0) << open.out;
    EXPECT_NE(open.out.find("Passwortdatei ist für andere lesbar"), std::string::npos) << open.out;
    EXPECT_EQ(readAll(out("a/bericht.txt")), "Bericht 2025\n");
}

TEST_F(PasswordProgramTest, ThePromptNamesTheArchiveHidesTheAnswerAndTakesASecondTry) {
    zipCrypto("berichte-2025.zip", kAlpha);
    sevenZip("aes.zip", kAlpha, "AES256");  // the answer that worked opens it without a question
    ProgramRun run = runOnTerminal({"--batch", dir / "src", "-d", dir / "out", "--ask-password"},
                                   "Passwort f\xc3\xbcr ", {kWrong, kAlpha});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(count(run.out, "Passwort für "), 2u) << run.out;
    EXPECT_NE(run.out.find("Passwort für berichte-2025.zip: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Das Passwort passt nicht."), std::string::npos) << run.out;
    EXPECT_EQ(readAll(out("berichte-2025/bericht.txt")), "Bericht 2025\n");
    EXPECT_EQ(readAll(out("aes/bericht.txt")), "Bericht 2025\n");
    expectNoPassword(run.out, "the terminal (echo must be off)");
}

TEST_F(PasswordProgramTest, DashPasswordOnATerminalAlsoAsksPerArchive) {
    zipCrypto("a.zip", kAlpha);
    zipCrypto("b.zip", kBeta);
    // Answers: "Passwort: " for -p -, then the question about the archive
    // that password does not open.
    ProgramRun run = runOnTerminal({"--batch", dir / "src", "-d", dir / "out", "-p", "-"},
                                   "Passwort", {kAlpha, kBeta});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Passwort für b.zip: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Passwort für a.zip"), std::string::npos) << run.out;
    EXPECT_EQ(readAll(out("a/bericht.txt")), "Bericht 2025\n");
    EXPECT_EQ(readAll(out("b/bericht.txt")), "Bericht 2025\n");
    expectNoPassword(run.out, "the terminal");
}

TEST_F(PasswordProgramTest, WithoutATerminalNothingIsAskedAndTheRunDoesNotWait) {
    zipCrypto("a.zip", kAlpha);
    ProgramRun run =
        runShell(std::string(RAVELBOX_PROGRAM) + " --batch " + shellQuoted(dir / "src") + " -d " +
                 shellQuoted(dir / "out") + " --ask-password </dev/null");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("kein Terminal, --ask-password fragt nicht"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Passwort für"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("a.zip: kein passendes Passwort"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out("a")));
}

}  // namespace
