// The real program on archives made at test time by zip, 7zz and Python:
// the smart layout, --dry-run, --skip-done, --test, --trash-after and
// --delete-after, and nested archives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/cli/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the pipe cannot be opened or the shell does not exit normally, so a
// check for 0 or 1 cannot pass by accident.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs a shell command line, stdout and stderr together.
ProgramRun runShell(const std::string& command) {
    // The redirection is appended to the text and so binds to the last command of the line. A
    // caller who passes a list or a pipeline gets the error stream of that last command alone.
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got;
    // Reads until the end of the stream before pclose, so a program with much output is not cut
    // off. Appending by count keeps zero bytes.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code: on Linux an exit with 1 arrives as 256, and
    // WEXITSTATUS turns it back into 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened reads as empty text, so comparing with non-empty text also checks
// that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything below `folder`, folders with a trailing "/", sorted.
std::vector<std::string> treeBelow(const std::string& folder) {
    std::vector<std::string> names;
    // The iterator below would throw for a missing folder; here that counts as an empty tree.
    if (!fs::exists(folder))
        return names;
    // is_directory follows links, so is_symlink is asked too: a link to a folder is listed as
    // "top", not "top/". The iterator does not descend into such links by default.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        names.push_back(item.path().lexically_relative(folder).string() +
                        (!item.is_symlink() && item.is_directory() ? "/" : ""));
    // Directory order is unspecified, so the expected lists rely on this byte-wise order. The
    // trailing "/" takes part in it.
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// gtest builds a new fixture for each test, so every test has its own folder. data/ holds what
// gets archived, src/ the archives the program works on, and out/ is its target. SetUp leaves out/
// uncreated so that tests can check that a run did not make it.
class BatchOptionsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sizes matter to later checks: a.txt has 2 bytes and b.txt 3, so projekt-1.0 unpacks
        // to 5 bytes; readme.txt has 10.
        dir.file("data/projekt-1.0/a.txt", "a\n");
        dir.file("data/projekt-1.0/sub/b.txt", "bb\n");
        dir.file("data/readme.txt", "lies mich\n");
        dir.folder("data/f1");
        dir.folder("data/f2");
        dir.folder("src");
    }

    // Runs a shell command in the data folder; the test stops when it fails.
    // Archived files carry an old time, as they usually do: a file changed
    // now differs from them in time as well.
    void inData(const std::string& command) {
        // The times are set in a step of their own before the command, so whatever is archived
        // already has the old time. With -h a link itself is changed, not its target.
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") +
                          " && find . -exec touch -h -d '2020-05-17 10:00:00' {} +"));
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "data") + " && " + command)) << command;
    }
    // The result is already quoted for pasting into a command line. File calls in C++ need the
    // plain dir / "src/..." path instead.
    std::string src(const std::string& name) const { return shellQuoted(dir / ("src/" + name)); }

    // A Python zipfile archive with the given (name, content) entries; a
    // name ending in "/" is a folder.
    void python(const std::string& archive,
                const std::vector<std::pair<std::string, std::string>>& entries) {
        // shellQuoted also supplies the Python string literals here, so names and contents must be
        // free of quotes, backslashes and line ends.
        std::string script = "import zipfile\nz = zipfile.ZipFile(" +
                             shellQuoted(dir / ("src/" + archive)) +
                             ", 'w', zipfile.ZIP_DEFLATED)\n";
        for (const auto& [name, content] : entries)
            script += "z.writestr(" + shellQuoted(name) + ", " + shellQuoted(content) + ")\n";
        script += "z.close()\n";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before python3 reads it.
        std::ofstream(dir / "make.py") << script;
        ASSERT_TRUE(shell("python3 " + shellQuoted(dir / "make.py")));
    }

    ProgramRun ravelbox(const std::string& arguments, const std::string& environment = "") {
        // The environment text goes in front of the program as NAME=value assignments, which hold
        // for this one command. Both strings are inserted unquoted so that one string can carry
        // several options; callers quote paths themselves.
        return runShell(environment + " " + RAVELBOX_PROGRAM + " --batch " +
                        shellQuoted(dir / "src") + " -d " + shellQuoted(dir / "out") + " " +
                        arguments);
    }

    TempFolder dir{"ravelbox-options-program"};
};

// A single root entry lands directly in out/, as projekt-1.0/ and readme.txt do; several roots get
// a folder named after the archive, as two/ and stray/ do. In dotroot.zip the "./" prefix does not
// count as a root, so docs/ is the single one.
TEST_F(BatchOptionsProgramTest, SmartLayoutOnArchivesOfThreeTools) {
    inData("zip -qr " + src("projekt-1.0.zip") + " projekt-1.0");    // one root folder
    inData("7zz a -bd -bso0 " + src("single.zip") + " readme.txt");  // one file
    inData("zip -qr " + src("two.zip") + " f1 f2");                  // two folders, no file
    inData("7zz a -bd -bso0 " + src("stray.zip") + " projekt-1.0 readme.txt");  // folder + file
    python("dotroot.zip", {{"./", ""}, {"./docs/", ""}, {"./docs/x.txt", "x"}});

    ProgramRun preview = ravelbox("--layout smart --dry-run");
    EXPECT_EQ(preview.status, 0) << preview.out;
    EXPECT_FALSE(fs::exists(dir / "out"));
    // The four entries are projekt-1.0/, a.txt, sub/ and b.txt, since zip -r stores folders as
    // well. In the expression "/" binds tighter than "+", so the path is joined first.
    EXPECT_TRUE(contains(preview.out, "projekt-1.0.zip -> " + dir / "out/projekt-1.0/ (4 "))
        << preview.out;
    EXPECT_TRUE(
        contains(preview.out, "single.zip -> " + dir / "out/readme.txt (1 Eintrag, 10 Bytes)"))
        << preview.out;

    ProgramRun first = ravelbox("--layout smart");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(treeBelow(dir / "out"),
              (std::vector<std::string>{"docs/", "docs/x.txt", "projekt-1.0/", "projekt-1.0/a.txt",
                                        "projekt-1.0/sub/", "projekt-1.0/sub/b.txt", "readme.txt",
                                        "stray/", "stray/projekt-1.0/", "stray/projekt-1.0/a.txt",
                                        "stray/projekt-1.0/sub/", "stray/projekt-1.0/sub/b.txt",
                                        "stray/readme.txt", "two/", "two/f1/", "two/f2/"}));
    EXPECT_EQ(readAll(dir / "out/projekt-1.0/sub/b.txt"), "bb\n");

    // Taken names: never merged into, "name (2)" instead, for files too.
    dir.file("out/projekt-1.0/eigene.txt", "meins");
    ProgramRun second = ravelbox("--layout smart --json");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_TRUE(contains(second.out, "\"target\":\"" + dir / "out/projekt-1.0 (2)/\""))
        << second.out;
    EXPECT_EQ(readAll(dir / "out/readme (2).txt"), "lies mich\n");
    EXPECT_EQ(treeBelow(dir / "out/projekt-1.0"),
              (std::vector<std::string>{"a.txt", "eigene.txt", "sub/", "sub/b.txt"}));
    // rfind with position 0 can match only at the start, so this looks for leftover working names
    // directly in out/.
    for (const std::string& name : treeBelow(dir / "out"))
        EXPECT_NE(name.rfind(".ravelbox-", 0), 0u) << name;
}

// Hostile archives under the smart layout: a top folder with a control
// character lands as the engine writes it; a refused link leaves nothing,
// not even a "(2)" name beside an existing link; nothing stays hidden.
TEST_F(BatchOptionsProgramTest, SmartLayoutOnHostileArchives) {
    // Written by hand because the modes must be set: create_system 3 means Unix, and the upper 16
    // bits of external_attr hold the file mode. 0o120777 marks a symbolic link whose data, "/etc",
    // is its target.
    const std::string script =
        "import zipfile\n"
        "def make(name, entry, data, mode):\n"
        "    z = zipfile.ZipFile(" +
        shellQuoted(dir / "src") +
        " + '/' + name, 'w')\n"
        "    info = zipfile.ZipInfo(entry)\n"
        "    info.create_system = 3\n"
        "    info.external_attr = mode << 16\n"
        "    z.writestr(info, data)\n"
        "    z.close()\n"
        "make('ctrl.zip', 'a\\x1bb/x.txt', 'x', 0o100644)\n"
        "make('link.zip', 'top', '/etc', 0o120777)\n"
        "make('up.zip', '../up.txt', 'x', 0o100644)\n";
    std::ofstream(dir / "make.py") << script;
    ASSERT_TRUE(shell("python3 " + shellQuoted(dir / "make.py")));
    dir.folder("out");
    // The existing link takes the name that link.zip wants, the case in which a "top (2)" could
    // appear.
    dir.link("/etc", "out/top");

    ProgramRun run = ravelbox("--layout smart");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_FALSE(contains(run.out, "(2)")) << run.out;
    // The control character in the folder name has become "_", and "top" is the link placed before
    // the run. From out/, "../up.txt" would have landed in dir, which the next check covers.
    EXPECT_EQ(treeBelow(dir / "out"), (std::vector<std::string>{"a_b/", "a_b/x.txt", "top"}));
    EXPECT_FALSE(fs::exists(dir / "up.txt"));
}

TEST_F(BatchOptionsProgramTest, SkipDoneResumesOnlyWhatIsMissing) {
    inData("zip -qr " + src("a.zip") + " projekt-1.0");
    inData("7zz a -bd -bso0 " + src("b.zip") + " readme.txt projekt-1.0");
    python("c.zip", {{"c/one.txt", "1"}, {"c/two.txt", "22"}});
    ASSERT_EQ(ravelbox("-q").status, 0);
    // Now b.zip alone is incomplete, while a.zip and c.zip still have all their files in out/.
    fs::remove(dir / "out/b/readme.txt");

    ProgramRun preview = ravelbox("--skip-done --dry-run --json");
    // Four entries identify a.zip: b.zip has five and c.zip two. As a dry run writes nothing, the
    // real run below still finds b.zip incomplete.
    EXPECT_TRUE(contains(preview.out, "\"done\":true,\"entries\":4")) << preview.out;
    EXPECT_TRUE(contains(preview.out, "\"done\":false")) << preview.out;

    ProgramRun resumed = ravelbox("--skip-done");
    EXPECT_EQ(resumed.status, 0) << resumed.out;
    EXPECT_TRUE(contains(resumed.out,
                         "1 von 3 Zip-Dateien entpackt, 2 bereits entpackt, keine "
                         "Fehler"))
        << resumed.out;
    EXPECT_EQ(readAll(dir / "out/b/readme.txt"), "lies mich\n");
}

TEST_F(BatchOptionsProgramTest, TestOnlyWritesNothingAndFailsOnADamagedArchive) {
    inData("zip -qr " + src("good.zip") + " projekt-1.0");
    python("bad.zip", {{"big.txt", std::string(4000, 'q')}});
    // Damage the deflated data of the only entry (after its 30 + 7 byte header).
    std::fstream file(dir / "src/bad.zip", std::ios::in | std::ios::out | std::ios::binary);
    // Offset 45 lies 8 bytes into the data, which starts at 37. The zip's directory at the end
    // stays intact, so the archive can still be listed and the damage shows only when the data is
    // decoded.
    file.seekp(45);
    file.put('\x55');
    file.close();

    ProgramRun run = ravelbox("--test --json");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(contains(run.out, "\"name\":\"good.zip\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"state\":\"tested\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "1 von 2 Zip-Dateien getestet, 1 fehlerhaft: bad.zip"))
        << run.out;
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_EQ(ravelbox("--test --skip-done -q").status, 1);
}

// A split set made by zip -s goes to the trash with every part; a damaged
// archive of the same run stays where it is.
TEST_F(BatchOptionsProgramTest, TrashAfterMovesEveryPartOfACleanSetOnly) {
    std::string noise;
    // 150 KiB stored without compression (-0) in 64 KiB parts gives two full parts, 131072 bytes,
    // and a last one with the remaining 22528 bytes plus readme.txt and the directory: set.z01,
    // set.z02 and set.zip.
    for (unsigned i = 0; i < 150 * 1024; ++i)
        noise += static_cast<char>((i * 7919u + i / 5) & 0xffu);
    dir.file("data/noise.bin", noise);
    inData("zip -q -0 -s 64k " + src("set.zip") + " noise.bin readme.txt");
    ASSERT_TRUE(fs::exists(dir / "src/set.z02"));
    python("bad.zip", {{"big.txt", std::string(4000, 'q')}});
    std::fstream file(dir / "src/bad.zip", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(45);
    file.put('\x55');
    file.close();
    dir.folder("home");

    // Both variables point into the test folder, so the trash of the user running the tests stays
    // untouched.
    ProgramRun run =
        ravelbox("--trash-after --json", "HOME=" + shellQuoted(dir / "home") +
                                             " XDG_DATA_HOME=" + shellQuoted(dir / "home/data"));
    // The damaged bad.zip makes the whole run end with 1, yet the set is still moved: removal is
    // decided per archive.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(contains(run.out, "\"removed\":[\"set.z01\",\"set.z02\",\"set.zip\"]")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"removed_to\":\"trash\"")) << run.out;
    EXPECT_EQ(treeBelow(dir / "src"), std::vector<std::string>{"bad.zip"});
    const std::string trash = dir / "home/data/Trash";
    EXPECT_EQ(treeBelow(trash),
              (std::vector<std::string>{"files/", "files/set.z01", "files/set.z02", "files/set.zip",
                                        "info/", "info/set.z01.trashinfo", "info/set.z02.trashinfo",
                                        "info/set.zip.trashinfo"}));
    // The comparison stops at "DeletionDate=" because the date changes with every run.
    EXPECT_TRUE(contains(readAll(trash + "/info/set.z02.trashinfo"),
                         "[Trash Info]\nPath=" + dir / "src/set.z02\nDeletionDate="));
    EXPECT_EQ(fs::file_size(trash + "/files/set.z01"), 64u * 1024);
}

TEST_F(BatchOptionsProgramTest, DeleteAfterKeepsArchivesWithAKeptDifferentFile) {
    inData("zip -q " + src("same.zip") + " readme.txt");
    inData("7zz a -bd -bso0 " + src("other.zip") + " projekt-1.0");
    ASSERT_EQ(ravelbox("-q").status, 0);
    // A re-run meets the files: identical ones allow deleting, a changed one not.
    dir.file("out/other/projekt-1.0/a.txt", "X\n");
    // The changed "X\n" is as long as the archived "a\n", so size alone does not tell them apart;
    // content and time do.
    ProgramRun run = ravelbox("--delete-after");
    EXPECT_TRUE(contains(run.out, "same.zip: Gelöscht: same.zip")) << run.out;
    EXPECT_TRUE(contains(run.out, "other.zip: Die Zip-Datei bleibt erhalten")) << run.out;
    EXPECT_EQ(treeBelow(dir / "src"), std::vector<std::string>{"other.zip"});
}

TEST_F(BatchOptionsProgramTest, NestedArchivesUnpackBesideThemWithinTheLimit) {
    // inner.zip is made in data/, not src/, so the run meets it only inside outer.zip.
    inData("zip -qr inner.zip projekt-1.0");
    inData("7zz a -bd -bso0 " + src("outer.zip") + " inner.zip readme.txt");
    ProgramRun run = ravelbox("--nested 1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readAll(dir / "out/outer/inner/projekt-1.0/sub/b.txt"), "bb\n");
    EXPECT_TRUE(contains(run.out,
                         "Verschachtelte Zip-Datei \"inner.zip\" entpackt nach "
                         "\"inner/\""))
        << run.out;

    // Without this the inner/ folder of the first run would still be there and the check for its
    // absence would fail.
    fs::remove_all(dir / "out");
    ProgramRun limited = ravelbox("--nested 1 --nested-limit 4");
    // The limit of 4 is compared with the 5 unpacked bytes of a.txt and b.txt. Going over it is
    // reported but is no failure, and inner.zip stays as an ordinary unpacked file.
    EXPECT_EQ(limited.status, 0) << limited.out;
    EXPECT_TRUE(contains(limited.out,
                         "Verschachtelte Zip-Datei \"inner.zip\" nicht entpackt: 5 "
                         "Bytes überschreiten die Grenze von 4 Bytes"))
        << limited.out;
    EXPECT_FALSE(fs::exists(dir / "out/outer/inner"));
    EXPECT_TRUE(fs::exists(dir / "out/outer/inner.zip"));
}

}  // namespace
