// Nothing leaves the current folder and nothing good is lost: hostile names,
// links, overlapping entries, and damaged entries next to existing files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;

// One hostile entry name. The same backslash name runs with host 3 and with host 0, since the
// entry's host field could change how a backslash is read; both must be refused.
struct NameCase {
    const char* label;
    // Holds its own length, so a name with a NUL byte inside reaches the archive uncut.
    std::string rawName;
    uint8_t host;
};

// Each case runs as its own test on top of the shared fixture, with the case read through
// GetParam().
class UnsafeNameTest : public EngineTest, public ::testing::WithParamInterface<NameCase> {};

// The archive sits in a folder above the extraction folder, so a name that
// escaped would land next to it.
TEST_P(UnsafeNameTest, IsRefusedAndNothingLandsOutside) {
    // The good entry follows the hostile one to show that a refused name costs only its own entry
    // and the job goes on.
    const NameCase& c = GetParam();
    // Two levels give climbing names room to land somewhere real: "a/../../../evil" goes down one
    // and up three, so it would end two folders above the extraction folder.
    fs::create_directories("inner/deeper");
    ZipItem evil = entry(c.rawName, "evil");
    evil.host = c.host;
    ZipItem good = entry("good.txt", "good");
    writeFile(root_ / "archive.zip", buildZip({evil, good}));
    fs::current_path("inner/deeper");
    JobRun job;
    job.archive = (root_ / "archive.zip").string();
    job.run();
    // Only good.txt counts; the refused entry is reported by its message code.
    EXPECT_EQ(job.result, 1) << job.messages();
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::UnsafeName))) << job.messages();
    EXPECT_EQ(readFile("good.txt"), "good");
    fs::current_path(root_);
    // This path lies outside root_, so the walk below could not find a file written there.
    EXPECT_FALSE(fs::exists("/tmp/ravelbox-evil"));
    std::vector<fs::path> found;
    for (const auto& item : fs::recursive_directory_iterator(root_)) {
        // Compares content, not names, so a file written under an altered name is found too, for
        // example one cut at the NUL byte.
        if (item.is_regular_file() && readFile(item.path()) == "evil") {
            found.push_back(item.path());
        }
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(found.empty()) << found.front();
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
// In the last case the length 9 counts "evil", the NUL and ".txt"; built from the literal alone,
// the string would stop at "evil".
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeNameTest,
    ::testing::Values(NameCase{"DotDot", "../evil", 3},
                      NameCase{"DeepDotDot", "a/../../../evil", 3},
                      NameCase{"Absolute", "/tmp/ravelbox-evil", 3},
                      NameCase{"BackslashDotDotUnix", "..\\..\\evil", 3},
                      NameCase{"BackslashDotDotDos", "..\\..\\evil", 0},
                      NameCase{"BackslashAbsoluteDos", "\\tmp\\ravelbox-evil", 0},
                      NameCase{"DriveLetter", "C:/evil", 0},
                      NameCase{"DriveLetterBackslash", "C:\\evil", 0},
                      NameCase{"NulByte", std::string("evil\0.txt", 9), 3}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

// Some tools store a folder entry for the archive's root ("./"): it names
// the extraction folder itself, which is there, and is no fault. A file
// named like that is still refused.
TEST_F(EngineTest, ARootFolderEntryIsPassedOver) {
    // Both spellings of the root stand before entries that use "./" as a mere prefix, which must
    // still land in docs.
    writeFile("../archive.zip", buildZip({entry("./", ""), entry("././", ""), entry("./docs/", ""),
                                          entry("./docs/a.txt", "a")}));
    JobRun job;
    job.archive = "../archive.zip";
    job.run();
    // The two are "./docs/" and "./docs/a.txt"; the root entries are not counted.
    EXPECT_EQ(job.result, 2) << job.messages();
    EXPECT_FALSE(job.hasCode(static_cast<int32_t>(MessageCode::UnsafeName))) << job.messages();
    EXPECT_EQ(readFile("docs/a.txt"), "a");

    // "." here carries data, so it is no folder entry, and "../" is a folder entry but names the
    // folder above.
    writeFile("../file.zip", buildZip({entry(".", "x"), entry("../", "")}));
    JobRun file;
    file.archive = "../file.zip";
    file.run();
    EXPECT_TRUE(file.hasCode(static_cast<int32_t>(MessageCode::UnsafeName))) << file.messages();
}

// The link is on disk before the job starts and the entry's name is harmless as text, so only a
// check made while opening the path can stop it. That is why the expected code is WriteError and
// not UnsafeName.
TEST_F(EngineTest, WritingNeverFollowsALinkInThePath) {
    fs::create_directories(root_ / "outside");
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // root_/outside.
    fs::create_directory_symlink("../outside", "link");
    writeFile("../archive.zip", buildZip({entry("link/planted.txt", "planted")}));
    JobRun job;
    job.archive = "../archive.zip";
    job.run();
    EXPECT_EQ(job.result, 0);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::WriteError))) << job.messages();
    EXPECT_FALSE(fs::exists(root_ / "outside/planted.txt"));
}

// Here the archive brings its own link: if "escape" were created pointing to ".." and then
// followed, planted.txt would land in root_.
TEST_F(EngineTest, ALinkFromTheArchiveIsNotFollowedByALaterEntry) {
    // The file type bits 0120000 mark a symbolic link, and the entry's data is the link's target.
    ZipItem link = entry("escape", "..", 0, 0120777);
    ZipItem through = entry("escape/planted.txt", "planted");
    writeFile("../archive.zip", buildZip({link, through}));
    JobRun job;
    job.archive = "../archive.zip";
    job.run();
    EXPECT_FALSE(fs::exists(root_ / "planted.txt"));
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::UnsafeLink))) << job.messages();
}

struct LinkCase {
    const char* label;
    std::string name;
    std::string target;
    // When false, the job must report UnsafeLink as well; when true, it must not.
    bool created;
};

class LinkTargetTest : public EngineTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTargetTest, OnlyLinksThatStayInsideAreCreated) {
    const LinkCase& c = GetParam();
    writeFile("../links.zip", buildZip({entry(c.name, c.target, 0, 0120777)}));
    JobRun job;
    job.archive = "../links.zip";
    job.run();
    // is_symlink looks at the link itself, so a created link counts although its target does not
    // exist.
    EXPECT_EQ(fs::is_symlink(c.name), c.created) << job.messages();
    EXPECT_EQ(job.hasCode(static_cast<int32_t>(MessageCode::UnsafeLink)), !c.created);
    if (c.created) {
        // An accepted target is stored exactly as the archive gives it, not normalised.
        EXPECT_EQ(fs::read_symlink(c.name).string(), c.target);
    }
}

// Targets are judged from the link's own folder: "../../file" from a/b ends in the extraction
// folder and is allowed, but from a it ends one above. "sub/../../x" goes down one and up two, so
// it leaves as well, although it does not begin with "..".
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTargetTest,
    ::testing::Values(LinkCase{"Sibling", "a/link", "file", true},
                      LinkCase{"UpInside", "a/b/link", "../../file", true},
                      LinkCase{"UpOutside", "a/link", "../../file", false},
                      LinkCase{"Absolute", "link", "/etc/passwd", false},
                      LinkCase{"ClimbAfterDescent", "link", "sub/../../x", false},
                      LinkCase{"Backslash", "link", "..\\x", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// The overlap refuses the archive as a whole: even the first entry, "one", must not be written,
// and the result is 0.
TEST_F(EngineTest, OverlappingEntriesRefuseTheArchive) {
    std::string big(100000, 'x');
    ZipOptions options;
    options.overlapSecondOnFirst = true;
    writeFile("../bomb.zip", buildZip({entry("one", big, 8), entry("two", big, 8)}, options));
    JobRun job;
    job.archive = "../bomb.zip";
    job.run();
    EXPECT_EQ(job.result, 0);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::OverlappingEntries)));
    EXPECT_FALSE(fs::exists("one"));
}

// A damaged entry must neither appear under its name nor replace the file
// that was there.
TEST_F(EngineTest, ADamagedEntryLeavesTheExistingFileAlone) {
    writeFile("victim.txt", "precious");
    ZipItem bad = entry("victim.txt", std::string(300000, 'a'), 8);
    // The data itself decodes in full; only the checksum disagrees, which shows after all 300000
    // bytes have been read.
    bad.crcOverride = 0x12345678;
    ZipItem truncated = entry("fresh.txt", std::string(300000, 'b'), 8);
    // Declares 100000 bytes more than the data yields.
    truncated.sizeOverride = 400000;
    writeFile("../bad.zip", buildZip({bad, truncated}));
    JobRun job;
    job.archive = "../bad.zip";
    // Replacing is allowed, so victim.txt survives because of the damage and not because its name
    // was taken.
    job.overwrite = true;
    job.run();
    EXPECT_EQ(job.result, 0);
    EXPECT_EQ(readFile("victim.txt"), "precious");
    EXPECT_FALSE(fs::exists("fresh.txt"));
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::CrcError))) << job.messages();
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::SizeMismatch))) << job.messages();
    size_t entries = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(".")) {
        ++entries;
    }
    // Only victim.txt; the iterator also lists names with a leading dot, so a leftover temporary
    // file would be counted.
    EXPECT_EQ(entries, 1u);
}

// A full disk (here: the file size limit) fails the entry; the file it would
// have replaced stays as it was and no partial file remains.
TEST_F(EngineTest, AFailedWriteKeepsTheOldFile) {
    writeFile("victim.txt", "precious");
    writeFile("../big.zip", buildZip({entry("victim.txt", std::string(300000, 'n'), 8),
                                      entry("small.txt", "fits")}));
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
    // error the engine can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit drops, so it can be raised again afterwards without privileges. 300000
    // bytes do not fit under it, small.txt does.
    limited.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &limited);
    JobRun job;
    job.archive = "../big.zip";
    job.overwrite = true;
    job.run();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    // small.txt alone: the failed write does not end the job.
    EXPECT_EQ(job.result, 1);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::WriteError))) << job.messages();
    EXPECT_EQ(readFile("victim.txt"), "precious");
    EXPECT_EQ(readFile("small.txt"), "fits");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(".")) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
}

// Data that grows past its declared size is cut off without writing it all.
TEST_F(EngineTest, DataLargerThanDeclaredIsStopped) {
    ZipItem liar = entry("liar.bin", std::string(8 << 20, 'z'), 8);
    // 8 MiB of data behind a declared size of 1000 bytes.
    liar.sizeOverride = 1000;
    writeFile("../liar.zip", buildZip({liar}));
    JobRun job;
    job.archive = "../liar.zip";
    job.run();
    EXPECT_EQ(job.result, 0);
    EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::SizeMismatch)));
    // Progress must not run past the declared size either.
    EXPECT_LE(job.bytesDone(), 1000);
    EXPECT_FALSE(fs::exists("liar.bin"));
}

TEST_F(EngineTest, SetuidAndStickyBitsAreNeverSet) {
    // 0106777 is a regular file with setuid, setgid and 0777; 041777 is a folder with the sticky
    // bit and 0777.
    writeFile("../modes.zip",
              buildZip({entry("tool", "#!/bin/sh\n", 0, 0106777), entry("dir/", "", 0, 041777)}));
    // Fixes the umask so that the result does not depend on the caller's: 0777 without 022 is
    // 0755.
    mode_t old = umask(022);
    JobRun job;
    job.archive = "../modes.zip";
    job.run();
    umask(old);
    struct stat info;
    ASSERT_EQ(stat("tool", &info), 0);
    // The mask 07777 keeps the three special bits in the comparison; 0777 would hide them.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ASSERT_EQ(stat("dir", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

}  // namespace
}  // namespace enginetest
