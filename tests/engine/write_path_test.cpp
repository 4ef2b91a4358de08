// The write path: the job's folder table, files committed by name or made
// unnamed and linked at their commit, batches of small entries read and
// handed over together, and DOS times converted per hour.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/folder_table.h"
#include "engine/messages.h"
#include "engine/output_file.h"
#include "engine/target_folder.h"
#include "engine/unpacker.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::FolderTable;
using unpacker::MessageCode;
using unpacker::OutputFiles;
using unpacker::SharedFd;
using unpacker::TargetFolder;
using unpacker::TemporaryFile;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

// Writes `data` into the file `name` of the folder behind `fd`.
void writeAt(int fd, const std::string& name, const std::string& data) {
    int file = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(file, 0) << name;
    ASSERT_EQ(write(file, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(file);
}

// Many folders through a table that holds only a few: evicted ones are
// opened again, and every descriptor is the folder its path names.
TEST_F(EngineTest, FolderTableOpensTheNamedFolderAlsoAfterEvicting) {
    TargetFolder target;
    FolderTable table(target, 4);
    std::vector<std::vector<std::string>> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back({"top", "f" + std::to_string(i % 6), "g" + std::to_string(i)});
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < paths.size(); ++i) {
            std::string error;
            SharedFd folder = table.open(paths[i], paths[i].size(), true, error);
            ASSERT_TRUE(folder) << error;
            writeAt(folder->get(), "r" + std::to_string(round), std::to_string(i));
            EXPECT_LE(table.openCount(), 4u);
        }
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        fs::path at = fs::path(paths[i][0]) / paths[i][1] / paths[i][2];
        EXPECT_EQ(readFile(at / "r0"), std::to_string(i));
        EXPECT_EQ(readFile(at / "r1"), std::to_string(i));
    }
    std::string error;
    EXPECT_EQ(table.open(paths[0], 2, true, error).get(),
              table.open(paths[0], 2, true, error).get())
        << "a folder in the table is opened once";
}

// A link where a folder is expected is refused at every depth, whether
// the levels above it are in the table already or not.
TEST_F(EngineTest, FolderTableNeverFollowsALink) {
    fs::create_directories("a/b");
    fs::create_directories("../outside");
    fs::create_symlink(fs::absolute("../outside"), "a/b/link");
    fs::create_symlink(fs::absolute("../outside"), "top");
    TargetFolder target;
    FolderTable table(target, 8);
    std::string error;
    ASSERT_TRUE(table.open({"a", "b"}, 2, true, error)) << error;
    const std::vector<std::vector<std::string>> refused = {
        {"a", "b", "link"}, {"a", "b", "link", "deeper"}, {"top"}, {"top", "x"}};
    for (const auto& parts : refused) {
        error.clear();
        EXPECT_FALSE(table.open(parts, parts.size(), true, error)) << parts.back();
        EXPECT_NE(error.find("Link"), std::string::npos) << error;
    }
    EXPECT_TRUE(namesIn("../outside").empty());
}

struct CommitCase {
    const char* label;
    bool unnamed;
    enum { Nothing, File, Folder } existing;
    bool replace;
    bool committed;
    const char* content;  // of "name" afterwards ("" when a folder)
};

class CommitTest : public EngineTest, public ::testing::WithParamInterface<CommitCase> {};

// Either way a file is committed, the old file stays whole unless replacing
// is allowed, and no other name is left in the folder.
TEST_P(CommitTest, KeepsOrReplacesAndLeavesNoOtherName) {
    const CommitCase& c = GetParam();
    if (c.existing == CommitCase::File) {
        writeFile("name", "old");
    } else if (c.existing == CommitCase::Folder) {
        fs::create_directory("name");
    }
    OutputFiles outputs(c.unnamed);
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    TemporaryFile file;
    std::string error;
    ASSERT_TRUE(outputs.create(folder, 0644, file, error)) << error;
    EXPECT_EQ(file.name.empty(), c.unnamed && outputs.unnamed());
    ASSERT_EQ(write(file.fd.get(), "new", 3), 3);
    struct timespec mtime {};
    mtime.tv_sec = 1000000000;
    ASSERT_TRUE(unpacker::finishOutputFile(file, mtime, error)) << error;
    bool existed = false;
    bool committed = unpacker::commitOutputFile(folder, file, "name", c.replace, existed, error);
    EXPECT_EQ(committed, c.committed) << error;
    EXPECT_EQ(existed, c.existing == CommitCase::File && !c.replace);
    // A taken name leaves the file pending for another name; the caller
    // discards it when it gives up.
    EXPECT_EQ(unpacker::pendingOutputFile(file), existed);
    unpacker::discardOutputFile(folder, file);
    close(folder);
    EXPECT_FALSE(unpacker::pendingOutputFile(file));
    EXPECT_EQ(namesIn("."), std::set<std::string>{"name"});
    if (c.existing != CommitCase::Folder) {
        EXPECT_EQ(readFile("name"), c.content);
    }
    if (committed) {
        struct stat info;
        ASSERT_EQ(stat("name", &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commits, CommitTest,
    ::testing::Values(
        CommitCase{"UnnamedFree", true, CommitCase::Nothing, false, true, "new"},
        CommitCase{"UnnamedKept", true, CommitCase::File, false, false, "old"},
        CommitCase{"UnnamedReplaced", true, CommitCase::File, true, true, "new"},
        CommitCase{"UnnamedFolderInTheWay", true, CommitCase::Folder, true, false, ""},
        CommitCase{"NamedFree", false, CommitCase::Nothing, false, true, "new"},
        CommitCase{"NamedKept", false, CommitCase::File, false, false, "old"},
        CommitCase{"NamedReplaced", false, CommitCase::File, true, true, "new"},
        CommitCase{"NamedFolderInTheWay", false, CommitCase::Folder, true, false, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EngineTest, ADiscardedFileLeavesNothing) {
    for (bool unnamed : {true, false}) {
        OutputFiles outputs(unnamed);
        int folder = open(".", O_RDONLY | O_DIRECTORY);
        TemporaryFile file;
        std::string error;
        ASSERT_TRUE(outputs.create(folder, 0644, file, error)) << error;
        ASSERT_EQ(write(file.fd.get(), "half", 4), 4);
        unpacker::discardOutputFile(folder, file);
        close(folder);
        EXPECT_TRUE(namesIn(".").empty()) << unnamed;
    }
}

// Small entries are read, decoded and handed over in batches: damage in
// the middle of a batch fails just its entry, in entry order, and every
// other entry, stored or deflated, lands whole.
TEST_F(EngineTest, DamageInsideABatchFailsOnlyItsEntry) {
    std::vector<ZipItem> items;
    std::set<std::string> damaged;
    for (int i = 0; i < 120; ++i) {
        std::string name = "d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt";
        std::string data(100 + i * 37, static_cast<char>('a' + i % 26));
        data += std::to_string(i);
        ZipItem item = entry(name, data, i % 3 == 0 ? 0 : 8);
        if (i == 17 || i == 18 || i == 63) {
            item.crcOverride = 0xdeadbeef;
            damaged.insert(name);
        }
        if (i == 90) {
            item.localName = "someone/else.txt";
            damaged.insert(name);
        }
        items.push_back(item);
    }
    writeFile("../many.zip", buildZip(items));
    JobRun job;
    job.archive = "../many.zip";
    job.run();
    EXPECT_EQ(job.result, 116) << job.messages();
    std::string current;
    std::vector<std::string> failed;
    for (const Callback& c : job.callbacks) {
        if (c.action == UNPACKER_ACTION_FILE_STARTED) {
            current = c.text;
        } else if (c.action == UNPACKER_ACTION_MESSAGE && c.code != 0) {
            EXPECT_EQ(c.text.rfind(current + ": ", 0), 0u) << c.text << " after " << current;
            failed.push_back(current);
        }
    }
    EXPECT_EQ(failed,
              (std::vector<std::string>{"d3/f17.txt", "d4/f18.txt", "d0/f63.txt", "d6/f90.txt"}));
    for (const ZipItem& item : items) {
        EXPECT_EQ(fs::exists(item.name), damaged.count(item.name) == 0) << item.name;
        if (damaged.count(item.name) == 0) {
            EXPECT_EQ(readFile(item.name), item.data) << item.name;
        }
    }
    for (int d = 0; d < 7; ++d) {
        for (const std::string& name : namesIn("d" + std::to_string(d))) {
            EXPECT_FALSE(unpacker::isTemporaryName(name)) << name;
        }
    }
}

// 20 MiB whose 4 KiB blocks all differ, so a piece written twice, lost or
// out of order shows.
std::string largeData() {
    std::string data;
    data.reserve(20 << 20);
    for (int block = 0; data.size() < (20u << 20); ++block) {
        std::string head = "block " + std::to_string(block) + "\n";
        data += head;
        data.append(4096 - head.size(), static_cast<char>('A' + block % 26));
    }
    return data;
}

struct LargeCase {
    const char* label;
    uint16_t method;
    enum { Whole, Damaged, DiskFull, Stopped } outcome;
};

class LargeEntryTest : public EngineTest, public ::testing::WithParamInterface<LargeCase> {};

// Large entries are written by the worker's writing thread while it decodes
// on: the file is whole, or, when the data is damaged, the disk is full or
// the job stops, the old file stays and nothing else is left.
TEST_P(LargeEntryTest, IsWholeOrLeavesTheOldFile) {
    const LargeCase& c = GetParam();
    const std::string data = largeData();
    ZipItem large = entry("large.bin", data, c.method);
    if (c.outcome == LargeCase::Damaged) {
        large.crcOverride = 0x01020304;
    }
    writeFile("../large.zip", buildZip({large, entry("after.txt", "after")}));
    writeFile("large.bin", "old");
    JobRun job;
    job.archive = "../large.zip";
    job.overwrite = true;
    if (c.outcome == LargeCase::Stopped) {
        job.stopAtCallback = 8;  // a progress count of the large entry
    }
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    if (c.outcome == LargeCase::DiskFull) {
        struct rlimit limited = old;
        limited.rlim_cur = 5 << 20;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    job.run();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    switch (c.outcome) {
        case LargeCase::Whole:
            EXPECT_EQ(job.result, 2) << job.messages();
            EXPECT_TRUE(readFile("large.bin") == data) << "the large file differs";
            break;
        case LargeCase::Damaged:
            EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::CrcError))) << job.messages();
            break;
        case LargeCase::DiskFull:
            EXPECT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::WriteError)))
                << job.messages();
            break;
        case LargeCase::Stopped:
            EXPECT_EQ(job.callbacks.back().action, UNPACKER_ACTION_JOB_FINISHED);
            break;
    }
    if (c.outcome != LargeCase::Whole) {
        EXPECT_EQ(readFile("large.bin"), "old");
    }
    std::set<std::string> expected = {"large.bin", "after.txt"};
    if (c.outcome == LargeCase::Stopped) {
        expected.erase("after.txt");
    }
    EXPECT_EQ(namesIn("."), expected);
}

INSTANTIATE_TEST_SUITE_P(Large, LargeEntryTest,
                         ::testing::Values(LargeCase{"Stored", 0, LargeCase::Whole},
                                           LargeCase{"Deflated", 8, LargeCase::Whole},
                                           LargeCase{"DamagedStored", 0, LargeCase::Damaged},
                                           LargeCase{"DamagedDeflated", 8, LargeCase::Damaged},
                                           LargeCase{"DiskFull", 8, LargeCase::DiskFull},
                                           LargeCase{"Stopped", 8, LargeCase::Stopped}),
                         [](const auto& info) { return std::string(info.param.label); });

// DOS times are local times: converted once per hour, they must still be
// exactly what mktime gives, also in the hours the clock changes.
TEST_F(EngineTest, DosTimesAreTheLocalTimeMktimeGives) {
    const char* oldZone = std::getenv("TZ");
    std::string saved = oldZone != nullptr ? oldZone : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Stamp {
        int year, month, day, hour, minute, second;
    };
    const std::vector<Stamp> stamps = {
        {2024, 3, 31, 1, 59, 58}, {2024, 3, 31, 2, 30, 0},   {2024, 3, 31, 3, 0, 0},
        {2024, 10, 27, 2, 0, 0},  {2024, 10, 27, 2, 59, 58}, {2024, 10, 27, 3, 15, 4},
        {2024, 7, 1, 12, 0, 0},   {2024, 7, 1, 12, 59, 58},  {2024, 7, 1, 12, 63, 62},
        {1980, 1, 1, 0, 0, 0},    {2107, 12, 31, 23, 59, 58}};
    std::vector<ZipItem> items;
    std::vector<time_t> expected;
    for (size_t i = 0; i < stamps.size(); ++i) {
        const Stamp& s = stamps[i];
        ZipItem item = entry("t" + std::to_string(i), "x");
        item.dosDate = static_cast<uint16_t>(((s.year - 1980) << 9) | (s.month << 5) | s.day);
        item.dosTime = static_cast<uint16_t>((s.hour << 11) | (s.minute << 5) | (s.second / 2));
        items.push_back(item);
        struct tm parts {};
        parts.tm_year = s.year - 1900;
        parts.tm_mon = s.month - 1;
        parts.tm_mday = s.day;
        parts.tm_hour = s.hour;
        parts.tm_min = s.minute;
        parts.tm_sec = s.second;
        parts.tm_isdst = -1;
        expected.push_back(mktime(&parts));
    }
    writeFile("../times.zip", buildZip(items));
    JobRun job;
    job.archive = "../times.zip";
    job.run();
    if (oldZone != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(job.result, static_cast<int32_t>(stamps.size())) << job.messages();
    for (size_t i = 0; i < stamps.size(); ++i) {
        struct stat info;
        ASSERT_EQ(stat(("t" + std::to_string(i)).c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, expected[i]) << "stamp " << i;
    }
}

}  // namespace
}  // namespace enginetest
