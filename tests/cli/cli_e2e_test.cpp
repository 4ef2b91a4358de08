// Whole batch runs on real archives made here by zip (also split with -s),
// 7zz and Python's zipfile, unpacked through the archive component and the
// engine, and compared with what unzip makes of the same archives: names,
// bytes and modes, in both layouts, with and without folder names and
// overwriting, plus the exit status and the run from relative folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "tests/cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

// One entry of a folder tree: kind, permission bits and content digest.
using Tree = std::map<std::string, std::string>;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Keys are paths relative to `root`, which lets trees under different roots compare equal.
// Modification times are not recorded, so a difference in them goes unnoticed.
Tree snapshot(const std::string& root) {
    Tree tree;
    if (!fs::exists(root))
        return tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(item.path(), root).string();
        // lstat describes a link itself; stat would follow it, and the link branch below would
        // never be taken.
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        std::ostringstream text;
        if (S_ISLNK(info.st_mode)) {
            text << "link " << fs::read_symlink(item.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            text << "dir";
        } else {
            std::string content = readAll(item.path());
            // The mode is written in octal and the stream is then set back to decimal for the
            // size: zip-readme.txt, 12 bytes with mode 0640, starts as "file 640 12 ". std::hash
            // promises equal results only within one run of the program, so these digests must not
            // be stored for later runs.
            text << "file " << std::oct << (info.st_mode & 07777) << std::dec << ' '
                 << content.size() << ' ' << std::hash<std::string>{}(content);
        }
        tree[name] = text.str();
    }
    return tree;
}

// A given seed yields the same bytes in each run, since the standard fixes the output of mt19937.
// Such bytes hardly compress, which keeps the archives about as large as their input.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xff);
    return bytes;
}

// The batch options of one run and the unzip options that give the same result.
struct LayoutRow {
    const char* name;
    std::vector<std::string> options;
    bool perArchive;
    std::string unzipOptions;
};

void PrintTo(const LayoutRow& row, std::ostream* out) {
    *out << row.name;
}

class BatchFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!shell("command -v zip && command -v unzip && command -v 7zz && command -v python3"))
            GTEST_SKIP() << "zip, unzip, 7zz and python3 are needed";
        // The ASSERT macros in makeArchives return from that function alone, but googletest does
        // not run the test body after a fatal failure in SetUp.
        makeArchives();
    }

    // Every archive has its own file names, so the base layout can put all
    // of them into one folder without one overwriting another.
    void makeArchives() {
        dir.folder("src/sub/deeper");
        dir.folder("joined");
        dir.file("in/zipped/zip-readme.txt", "made by zip\n");
        dir.file("in/zipped/deep/er/zip-data.bin", randomBytes(5000, 1));
        dir.file("in/zipped/zip-tool.sh", "#!/bin/sh\necho hi\n");
        ::chmod((dir / "in/zipped/zip-tool.sh").c_str(), 0755);
        ::chmod((dir / "in/zipped/zip-readme.txt").c_str(), 0640);
        dir.folder("in/zipped/zip-empty-folder");
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "in/zipped") + " && zip -qr -X " +
                          shellQuoted(dir / "src/zipped.zip") + " ."));

        dir.file("in/seven/seven-a.txt", std::string(3000, 'a'));
        dir.file("in/seven/sub/seven-b.bin", randomBytes(777, 2));
        // The upper-case extension must be recognised too, and the target folder is expected as
        // "Seven", with the case of the name kept.
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "in/seven") + " && 7zz a -tzip -bd " +
                          shellQuoted(dir / "src/sub/Seven.ZIP") + " ."));

        // The upper 16 bits of external_attr hold the Unix mode, so 0o100600<<16 is a regular file
        // with mode 0600. No entry is written for the folder py itself, so unpacking has to create
        // it from the file names.
        std::string script =
            "import zipfile,sys\n"
            "z=zipfile.ZipFile(sys.argv[1],'w')\n"
            "i=zipfile.ZipInfo('py/py-stored.txt',(2020,2,3,4,5,6))\n"
            "i.external_attr=0o100600<<16\n"
            "z.writestr(i,'stored text')\n"
            "i=zipfile.ZipInfo('py/py-deflated.txt',(2021,1,1,0,0,0))\n"
            "i.compress_type=zipfile.ZIP_DEFLATED\n"
            "i.external_attr=0o100644<<16\n"
            "z.writestr(i,'deflated '*500)\n"
            "z.close()\n";
        ASSERT_TRUE(shell("python3 -c " + shellQuoted(script) + " " +
                          shellQuoted(dir / "src/sub/deeper/python.zip")));

        // 200000 random bytes exceed three parts of 64 KiB (196608 bytes), so the set spans
        // several files.
        dir.file("in/split/split-big.bin", randomBytes(200000, 3));
        dir.file("in/split/split-small.txt", "small\n");
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "in/split") + " && zip -qr -X -s 64k " +
                          shellQuoted(dir / "src/split.zip") + " ."));
        // Proves that zip really split the archive; otherwise the split case could run on an
        // ordinary archive unnoticed.
        ASSERT_TRUE(fs::exists(dir / "src/split.z01"));
        // unzip does not read split sets: it gets the same files in one
        // archive ("zip -s 0" joins this set into a damaged archive).
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "in/split") + " && zip -qr -X " +
                          shellQuoted(dir / "joined/split.zip") + " ."));
    }

    // What unzip makes of every archive, in the layout of the row.
    std::string expectedTree(const LayoutRow& row, const std::string& preset = {}) {
        std::string expected = dir / "expected";
        fs::create_directories(expected);
        // The preset has to be in place before unzip runs, because -n and -o differ just in how
        // they treat files that already exist.
        if (!preset.empty())
            fs::copy(preset, expected, fs::copy_options::recursive);
        const std::vector<std::pair<std::string, std::string>> archives = {
            {"zipped", dir / "src/zipped.zip"},
            {"Seven", dir / "src/sub/Seven.ZIP"},
            {"python", dir / "src/sub/deeper/python.zip"},
            {"split", dir / "joined/split.zip"}};
        for (const auto& [folder, archive] : archives) {
            std::string target = row.perArchive ? expected + "/" + folder : expected;
            // The options go in unquoted so that the shell splits "-n -j" into two arguments,
            // while the paths are quoted. -n keeps existing files, -o overwrites without asking
            // and -j drops folder names. ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(shell("unzip -q " + row.unzipOptions + " " + shellQuoted(archive) + " -d " +
                              shellQuoted(target)))
                << archive;
        }
        return expected;
    }

    TempFolder dir{"ravelbox-cli"};
};

class BatchEndToEnd : public BatchFixture, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(BatchEndToEnd, UnpacksLikeUnzip) {
    const LayoutRow& row = GetParam();
    std::vector<std::string> args = {"--batch", dir / "src", "-r", "-d", dir / "out"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    CliRun run = runCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // rfind with position 0 checks that the output starts with this text. The count of 4 needs -r,
    // as two archives lie below src/sub, and it shows that the parts of the split set are not
    // taken for archives of their own.
    EXPECT_EQ(run.out.rfind("4 von 4 Zip-Dateien entpackt, keine Fehler\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" Dateien geschrieben, 0 vorhandene behalten\nZielverzeichnis: \"" +
                           dir / "out" + "/\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(snapshot(dir / "out"), snapshot(expectedTree(row)));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BatchEndToEnd,
    ::testing::Values(
        LayoutRow{"PerArchive", {}, true, "-n"},
        LayoutRow{"PerArchiveNoFolderNames", {"--no-folder-names"}, true, "-n -j"},
        LayoutRow{"Base", {"--layout", "base"}, false, "-n"},
        LayoutRow{"BaseNoFolderNames", {"--layout=base", "--no-folder-names"}, false, "-n -j"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchFixture, ExistingFilesAreKeptOrOverwritten) {
    struct Row {
        std::vector<std::string> options;
        std::string unzipOptions;
        const char* readme;
    };
    for (const Row& row : {Row{{}, "-n", "old readme\n"}, Row{{"--overwrite"}, "-o", nullptr}}) {
        // Both rows share one fixture, so the results of the first must go; fs::copy without an
        // overwrite flag would also fail on files that are already there.
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "expected");
        fs::remove_all(dir / "preset");
        dir.file("preset/zipped/zip-readme.txt", "old readme\n");
        dir.file("preset/zipped/not-in-archive.txt", "stays\n");
        fs::copy(dir / "preset", dir / "out", fs::copy_options::recursive);
        std::vector<std::string> args = {"--batch", dir / "src", "-r", "-d", dir / "out", "-q"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");  // quiet: no summary
        LayoutRow layout{"", {}, true, row.unzipOptions};
        EXPECT_EQ(snapshot(dir / "out"), snapshot(expectedTree(layout, dir / "preset")));
        // The literal check makes sure that the old file was really kept, not merely that both
        // tools agree. With --overwrite the pointer is null and the comparison with unzip -o
        // decides.
        if (row.readme != nullptr) {
            EXPECT_EQ(readAll(dir / "out/zipped/zip-readme.txt"), row.readme);
        }
    }
}

TEST_F(BatchFixture, DamagedArchiveFailsAloneAndSetsStatusOne) {
    dir.file("src/broken.zip", "PK\x03\x04 this is no archive at all");
    // Without -r the run sees zipped.zip, split.zip and broken.zip, hence "2 von 3" below.
    CliRun run = runCli({"--batch", dir / "src", "-d", dir / "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.zip: "), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("2 von 3 Zip-Dateien entpackt, 1 mit Fehlern: broken.zip\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::exists(dir / "out/zipped/zip-readme.txt"));
    EXPECT_TRUE(fs::exists(dir / "out/split/split-big.bin"));
}

TEST_F(BatchFixture, RelativeFoldersHoldForEveryArchive) {
    // The current folder belongs to the whole process and runCli works in-process, so it is saved
    // here and put back before the checks, or later tests would start elsewhere.
    std::string before = fs::current_path().string();
    fs::current_path(dir.path());
    CliRun run = runCli({"--batch", "src", "-r", "-d", "out/./here", "-q"});
    std::string after = fs::current_path().string();
    fs::current_path(before);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(after, dir.path());  // the caller's current folder is given back
    // One file per archive, so a relative path that holds for the first archive but not for a
    // later one is noticed.
    for (const char* file : {"zipped/zip-readme.txt", "Seven/seven-a.txt",
                             "python/py/py-stored.txt", "split/split-small.txt"})
        EXPECT_TRUE(fs::exists(dir / (std::string("out/here/") + file))) << file;
}

TEST_F(BatchFixture, PasswordFromTheTerminal) {
    std::string enc = dir.folder("enc");
    dir.file("plain/secret.txt", "nur mit Passwort\n");
    ASSERT_TRUE(shell("cd " + shellQuoted(dir / "plain") + " && zip -q -X -P geheim " +
                      shellQuoted(enc + "/locked.zip") + " secret.txt"));
    std::istringstream terminal("geheim\n");
    // "-p -" takes the password from the stream that stands in for the terminal. No -d is given,
    // so the files land in a folder beside the archive.
    CliRun run = runCli({"--batch", enc, "-p", "-", "-q"}, &terminal);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Passwort: \n");
    EXPECT_EQ(readAll(enc + "/locked/secret.txt"), "nur mit Passwort\n");

    // Without this the second run would meet the file from the first, and the default policy keeps
    // existing files.
    fs::remove_all(enc + "/locked");
    CliRun without = runCli({"--batch", enc});
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(
        without.err.find("locked.zip: Fehler 22: secret.txt: Eintrag ist verschlüsselt, aber kein "
                         "Passwort angegeben\n"),
        std::string::npos)
        << without.err;
    EXPECT_NE(without.out.find("0 von 1 Zip-Datei entpackt, 1 mit Fehlern: locked.zip"),
              std::string::npos)
        << without.out;
}

}  // namespace
