// Writing on file systems that lack some calls, temporary files a killed
// run left behind, and a stop at any moment leaving no temporary file.
#include "engine/target_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::RenameCalls;

// Calls of a file system that offers neither RENAME_NOREPLACE nor hard
// links; the plain rename is the real one.
int calls = 0;
// EINVAL is what renameat2 reports when the file system does not support the flag.
int noNoReplace(int, const char*, const char*) {
    ++calls;
    errno = EINVAL;
    return -1;
}
// EPERM is what linkat reports when the file system has no hard links.
int noLink(int, const char*, const char*) {
    ++calls;
    errno = EPERM;
    return -1;
}
// renameat replaces an existing file without asking, so a taken name has to be noticed before this
// call.
int plainRename(int folder, const char* from, const char* to) {
    ++calls;
    return renameat(folder, from, folder, to);
}
const RenameCalls kBareFileSystem{noNoReplace, noLink, plainRename};

// Describes the folder before the rename, whether replacing is allowed, and what must hold
// afterwards.
struct RenameCase {
    const char* label;
    bool targetExists;
    bool replace;
    bool moved;
    std::string content;  // of "name" afterwards
};

class RenameFallbackTest : public EngineTest, public ::testing::WithParamInterface<RenameCase> {};

// Runs renameInto with calls that refuse both ways of renaming without replacing, so the outcome
// has to come from the plain rename and whatever check precedes it.
TEST_P(RenameFallbackTest, RenamesWhenTheNameIsFreeOrReplacingIsAllowed) {
    const RenameCase& c = GetParam();
    writeFile(".rvb-0000000000000000-1.tmp", "new");
    if (c.targetExists) {
        writeFile("name", "old");
    }
    // Both names passed to renameInto are relative to this descriptor.
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    bool existed = false;
    std::string error;
    bool moved = unpacker::renameInto(folder, ".rvb-0000000000000000-1.tmp", "name", c.replace,
                                      existed, error, kBareFileSystem);
    close(folder);
    EXPECT_EQ(moved, c.moved) << error;
    // existed reports a refusal, not mere presence: in TakenNameIsReplaced the name was there, yet
    // existed stays false because the move went through.
    EXPECT_EQ(existed, !c.moved);
    EXPECT_EQ(readFile("name"), c.content);
}

// Replacing a free name is left out. In TakenNameIsKept the move fails, existed is true and "name"
// still reads "old".
INSTANTIATE_TEST_SUITE_P(Renames, RenameFallbackTest,
                         ::testing::Values(RenameCase{"FreeName", false, false, true, "new"},
                                           RenameCase{"TakenNameIsKept", true, false, false, "old"},
                                           RenameCase{"TakenNameIsReplaced", true, true, true,
                                                      "new"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The pattern is ".rvb-", exactly 16 hex digits in either case, a dash, at least one decimal digit
// and ".tmp" at the end. The refused names each break one part: no number, 15 digits, 17
// characters, no leading dot, text after the end, a letter in the number.
TEST(TemporaryNameTest, RecognisesOnlyTheEnginesPattern) {
    EXPECT_TRUE(unpacker::isTemporaryName(".rvb-0123456789abcdef-0.tmp"));
    EXPECT_TRUE(unpacker::isTemporaryName(".rvb-0123456789ABCDEF-123456.tmp"));
    EXPECT_FALSE(unpacker::isTemporaryName(".rvb-0123456789abcdef-.tmp"));
    EXPECT_FALSE(unpacker::isTemporaryName(".rvb-0123456789abcde-1.tmp"));
    EXPECT_FALSE(unpacker::isTemporaryName(".rvb-0123456789abcdefg-1.tmp"));
    EXPECT_FALSE(unpacker::isTemporaryName("rvb-0123456789abcdef-1.tmp"));
    EXPECT_FALSE(unpacker::isTemporaryName(".rvb-0123456789abcdef-1.tmp.keep"));
    EXPECT_FALSE(unpacker::isTemporaryName(".rvb-0123456789abcdef-1x.tmp"));
}

// Leftovers of a killed run go when they are more than a day old and no
// process holds them; everything else stays.
TEST_F(EngineTest, StaleTemporaryFilesAreRemoved) {
    writeFile(".rvb-00000000000000aa-1.tmp", "stale");
    writeFile(".rvb-00000000000000bb-2.tmp", "held");
    writeFile(".rvb-other.tmp", "not ours");
    writeFile("keep.txt", "user data");
    // A link whose name fits the pattern and whose target does not exist; the link itself must go.
    symlink("target", ".rvb-00000000000000cc-3.tmp");
    int held = open(".rvb-00000000000000bb-2.tmp", O_RDONLY);
    // A flock lock belongs to the open file, not to the process, so it also conflicts with a
    // second open made by this same process.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(unpacker::removeStaleTemporaries(folder, time(nullptr)), 0u);  // all fresh
    // The files are not aged; the time passed in is moved two days ahead, past the one-day limit.
    // The two removed are the "aa" file and the "cc" link, while "bb" is held.
    EXPECT_EQ(unpacker::removeStaleTemporaries(folder, time(nullptr) + 2 * 86400), 2u);
    close(folder);
    // Closing gives up the lock, so this must come after the sweep.
    close(held);
    EXPECT_FALSE(fs::exists(".rvb-00000000000000aa-1.tmp"));
    // symlink_status looks at the link itself; a plain exists would follow it and be false even if
    // the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(".rvb-00000000000000cc-3.tmp")));
    EXPECT_TRUE(fs::exists(".rvb-00000000000000bb-2.tmp"));
    EXPECT_TRUE(fs::exists(".rvb-other.tmp"));
    EXPECT_TRUE(fs::exists("keep.txt"));
}

// Searches subfolders too, because the entries of the stop test go into d0 to d2.
std::vector<std::string> temporaryFiles() {
    std::vector<std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(".")) {
        if (unpacker::isTemporaryName(item.path().filename().string())) {
            found.push_back(item.path().string());
        }
    }
    return found;
}

// A stop answered at any callback (the way the command line cancels on a
// signal) leaves no temporary file, and every file there is whole.
TEST_F(EngineTest, AStopAtAnyCallbackLeavesNoTemporaryFile) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 12; ++i) {
        // Each entry has its own length and letter, so content mixed up between files shows: d1/f4
        // holds 307204 times 'e'.
        std::string data(300 * 1024 + i, static_cast<char>('a' + i));
        items.push_back(entry("d" + std::to_string(i % 3) + "/f" + std::to_string(i), data, 8));
    }
    // The path is absolute because the loop below changes the current folder for each stop.
    writeFile(root_ / "a.zip", buildZip(items));
    // A first run in test mode counts the callbacks; that count sets how many stop positions the
    // loop tries, from 0 up.
    JobRun full;
    full.archive = (root_ / "a.zip").string();
    full.test = true;
    full.run();
    int callbacks = static_cast<int>(full.callbacks.size());
    for (int stopAt = 0; stopAt < callbacks; ++stopAt) {
        // A new folder for each stop, so a file from an earlier round cannot pass for one of this
        // round.
        fs::path target = root_ / ("stop" + std::to_string(stopAt));
        fs::create_directory(target);
        fs::current_path(target);
        JobRun job;
        job.archive = (root_ / "a.zip").string();
        job.stopAtCallback = stopAt;
        job.run();
        ASSERT_TRUE(temporaryFiles().empty())
            << "stop at " << stopAt << ": " << ::testing::PrintToString(temporaryFiles());
        for (const ZipItem& item : items) {
            // A missing file is fine, since a stop may come before its turn; one that stands under
            // its final name must be complete.
            if (fs::exists(item.name)) {
                ASSERT_EQ(readFile(item.name), item.data) << item.name;
            }
        }
    }
}

}  // namespace
}  // namespace enginetest
