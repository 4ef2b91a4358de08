// Archives whose end record disagrees with their central directory, names
// that differ only in their separators, the older Info-ZIP Unix time field,
// and entries that touch one path: each read the way the records say, with
// a warning, and with the same result on every run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/zip_directory.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;

constexpr int32_t kDisagreement = static_cast<int32_t>(MessageCode::DirectoryDisagreement);

std::vector<ZipItem> numbered(int count) {
    std::vector<ZipItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(entry("f" + std::to_string(i), "data " + std::to_string(i)));
    }
    return items;
}

struct CountCase {
    const char* label;
    int records;
    uint16_t statedCount;
    int32_t errorCode;    // 0: all records are extracted
    std::string warning;  // part of the expected warning; empty: none
};

class EntryCountTest : public EngineTest, public ::testing::WithParamInterface<CountCase> {};

// Tested, not written: 65,537 files would only slow the test down.
TEST_P(EntryCountTest, RecordsInTheDirectoryWinOverTheStatedCount) {
    const CountCase& c = GetParam();
    ZipOptions options;
    options.countOverride = c.statedCount;
    writeFile("../a.zip", buildZip(numbered(c.records), options));
    JobRun job;
    job.archive = "../a.zip";
    job.test = true;
    job.run();
    if (c.errorCode != 0) {
        EXPECT_EQ(job.codes(), std::vector<int32_t>{c.errorCode}) << job.messages();
        EXPECT_EQ(job.result, 0);
        return;
    }
    EXPECT_EQ(job.result, c.records) << job.messages();
    ASSERT_FALSE(job.of(5).empty());
    EXPECT_EQ(job.of(5)[0].amount, c.records);
    if (c.warning.empty()) {
        EXPECT_FALSE(job.hasCode(kDisagreement)) << job.messages();
    } else {
        EXPECT_EQ(job.codes(), std::vector<int32_t>{kDisagreement});
        EXPECT_NE(job.messages().find(c.warning), std::string::npos) << job.messages();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, EntryCountTest,
    ::testing::Values(
        CountCase{"Right", 5, 5, 0, ""},
        CountCase{"TooFew", 5, 3, 0,
                  "a.zip: Das Archiv nennt 3 Einträge, das zentrale Verzeichnis enthält 5; "
                  "alle werden gelesen"},
        CountCase{"Wrapped", 65537, 1, 0,
                  "a.zip: Das Archiv nennt 1 Eintrag, das zentrale Verzeichnis enthält 65537 "
                  "(die 16-Bit-Zahl des Endsatzes ist übergelaufen); alle werden gelesen"},
        CountCase{"TooMany", 3, 5, static_cast<int32_t>(MessageCode::NotAnArchive), ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct SizeCase {
    const char* label;
    int adjust;
    std::string prefix;
};

class DirectorySizeTest : public EngineTest, public ::testing::WithParamInterface<SizeCase> {};

// A stated directory size that is off: the records found from the stated
// offset decide, before any leading data is assumed.
TEST_P(DirectorySizeTest, IsResolvedByTheRecords) {
    const SizeCase& c = GetParam();
    ZipOptions options;
    options.directorySizeAdjust = c.adjust;
    options.prefix = c.prefix;
    std::vector<ZipItem> items = numbered(3);
    writeFile("../a.zip", buildZip(items, options));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    EXPECT_EQ(job.result, 3) << job.messages();
    for (const ZipItem& item : items) {
        EXPECT_EQ(readFile(item.name), item.data);
    }
    EXPECT_EQ(job.codes(), std::vector<int32_t>{kDisagreement});
    EXPECT_NE(job.messages().find("Die Größe des zentralen Verzeichnisses stimmt nicht"),
              std::string::npos)
        << job.messages();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DirectorySizeTest,
                         ::testing::Values(SizeCase{"SixteenShort", -16, ""},
                                           SizeCase{"TenLong", 10, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// Leading data whose length the offsets do not count is still found.
TEST_F(EngineTest, LeadingDataIsStillFoundWhenTheStatedOffsetHoldsNoDirectory) {
    ZipOptions options;
    options.prefix = std::string(1000, 'x');
    writeFile("../a.zip", buildZip(numbered(2), options));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    EXPECT_EQ(job.result, 2) << job.messages();
    EXPECT_TRUE(job.codes().empty()) << job.messages();
}

// A writer that puts backslashes in the central name and slashes in the
// local one (or the other way round) names the same entry.
TEST_F(EngineTest, LocalAndCentralNamesCompareAfterTheBackslashMapping) {
    ZipItem central = entry("test\\Hello.txt", "hello", 0, 0, 0);
    central.localName = "test/Hello.txt";
    ZipItem local = entry("test/World.txt", "world", 0, 0, 0);
    local.localName = "test\\World.txt";
    ZipItem unix = entry("x\\y.txt", "unix");  // a Unix name: the backslash is a character
    unix.localName = "x/y.txt";
    writeFile("../a.zip", buildZip({central, local, unix}));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    EXPECT_EQ(readFile("test/Hello.txt"), "hello") << job.messages();
    EXPECT_EQ(readFile("test/World.txt"), "world");
    EXPECT_EQ(job.codes(), std::vector<int32_t>{static_cast<int32_t>(MessageCode::BadLocalHeader)});
}

struct TimeCase {
    const char* label;
    std::string extra;
    time_t expected;
};

class EntryTimeTest : public EngineTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(EntryTimeTest, TakesTheFieldsInOrder) {
    ZipItem item = entry("t.txt", "time");
    item.extra = GetParam().extra;
    writeFile("../a.zip", buildZip({item}));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    struct stat info;
    ASSERT_EQ(stat("t.txt", &info), 0) << job.messages();
    EXPECT_EQ(info.st_mtime, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, EntryTimeTest,
    ::testing::Values(
        TimeCase{"InfoZipUnix", infoZipUnixField(1500000000, 1600000000), 1600000000},
        TimeCase{"ExtendedBeforeInfoZipUnix",
                 extendedTimestamp(1700000000) + infoZipUnixField(1500000000, 1600000000),
                 1700000000},
        TimeCase{"InfoZipUnixAfterExtended",
                 infoZipUnixField(1500000000, 1600000000) + extendedTimestamp(1700000000),
                 1700000000}),
    [](const auto& info) { return std::string(info.param.label); });

std::vector<std::string> treeOf(const fs::path& folder) {
    std::vector<std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        std::string line = fs::relative(item.path(), folder).string();
        line += item.is_directory() ? "/" : " = " + readFile(item.path());
        tree.push_back(line);
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

struct ClashCase {
    const char* label;
    std::vector<ZipItem> items;
    bool overwrite;
    std::vector<std::string> tree;
};

class SamePathTest : public EngineTest, public ::testing::WithParamInterface<ClashCase> {};

// Entries that touch one path: the result is the one archive order gives,
// on every one of 100 runs, whatever the workers' timing.
TEST_P(SamePathTest, GivesOneTreeOnEveryRun) {
    const ClashCase& c = GetParam();
    writeFile(root_ / "a.zip", buildZip(c.items));
    for (int run = 0; run < 100; ++run) {
        fs::path target = root_ / ("run" + std::to_string(run));
        fs::create_directory(target);
        fs::current_path(target);
        JobRun job;
        job.archive = (root_ / "a.zip").string();
        job.overwrite = c.overwrite;
        job.run();
        ASSERT_EQ(treeOf(target), c.tree) << "run " << run << "\n" << job.messages();
        ASSERT_TRUE(job.hasCode(static_cast<int32_t>(MessageCode::SamePath))) << job.messages();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clashes, SamePathTest,
    ::testing::Values(ClashCase{"FileThenFolder",
                                {entry("a/b", "file"), entry("a/b/", "", 0, 040755),
                                 entry("a/b/c", "inner")},
                                false,
                                {"a/", "a/b = file"}},
                      ClashCase{"FolderThenFile",
                                {entry("a/b/c", "inner"), entry("a/b", "file")},
                                true,
                                {"a/", "a/b/", "a/b/c = inner"}},
                      ClashCase{"DuplicateWithOverwrite",
                                {entry("d.txt", "first"), entry("d.txt", "second")},
                                true,
                                {"d.txt = second"}},
                      ClashCase{"DuplicateWithoutOverwrite",
                                {entry("d.txt", "first"), entry("d.txt", "second")},
                                false,
                                {"d.txt = first"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The directory reader alone over a wrapped count, as the fuzzer sees it.
TEST(DirectoryReaderTest, ReadsEveryRecordOfAWrappedCount) {
    std::string image = buildZip(numbered(65537));
    auto result =
        unpacker::readZipDirectory(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    EXPECT_EQ(result.errorCode, 0) << result.error;
    EXPECT_EQ(result.directory.entries.size(), 65537u);
    EXPECT_EQ(result.directory.warnings.size(), 1u);
}

}  // namespace
}  // namespace enginetest
