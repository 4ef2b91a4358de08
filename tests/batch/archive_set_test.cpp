// Listing the archives of a batch: sets become one item naming their parts,
// made by the zip tool where it can make them, and the end record reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "batch/archive_set.h"
#include "batch/end_record_disk.h"
#include "tests/fakes/temp_folder.h"
#include "tests/zipformat/record_writer.h"

namespace {

namespace fs = std::filesystem;

// A bare end record saying it is disk `disk`, after `lead` bytes of filler.
std::string endRecord(std::uint16_t disk, const std::string& comment = {}) {
    recordwriter::EndFields end;
    end.thisDisk = disk;
    end.centralDirDisk = disk;  // directory on this disk
    end.comment = comment;
    return recordwriter::EndRecord(end);
}

// Sorts the names so that expectations hold whatever order the listing returns; the order is
// bytewise, which puts "B.ZIP" before "sub/e.zip".
std::vector<std::string> names(const std::vector<BatchItem>& items) {
    std::vector<std::string> out;
    for (const BatchItem& item : items)
        out.push_back(item.name);
    std::sort(out.begin(), out.end());
    return out;
}

// The result refers into `items`, so the vector must outlive it and stay unchanged. A name that is
// not listed throws, which fails the test instead of reading past the end.
const BatchItem& itemNamed(const std::vector<BatchItem>& items, const std::string& name) {
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const BatchItem& i) { return i.name == name; });
    if (found == items.end())
        throw std::runtime_error("no item " + name);
    return *found;
}

TEST(EndRecordDisk, ReadsTheDiskOfTheRecordThatEndsTheFile) {
    // The comment row carries the end record signature inside the archive comment: a reader
    // searching backwards meets that one first and must pass over it to find disk 2. Filler in
    // front of a record does no harm, but filler behind it means the record no longer ends the
    // file, so no disk is expected.
    struct Row {
        const char* name;
        std::string bytes;
        std::optional<std::uint32_t> disk;
    };
    const std::string filler(100, 'x');
    const std::vector<Row> rows = {
        {"single", filler + endRecord(0), 0},
        {"last of six", filler + endRecord(5), 5},
        {"with comment", filler + endRecord(2, "PK\x05\x06 fake"), 2},
        {"record not at the end", endRecord(3) + filler, std::nullopt},
        {"too short", "PK\x05\x06", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EndRecordDisk(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                                row.bytes.size()),
                  row.disk);
    }
}

class ArchiveSetTest : public ::testing::Test {
  protected:
    TempFolder dir{"ravelbox-sets"};
};

TEST_F(ArchiveSetTest, NumberedSetOfSixIsOneItemNamingItsParts) {
    // Parts 1 to 5 hold no end record; only the last file can tell that they belong together.
    for (int i = 1; i <= 5; ++i)
        dir.file("backup00" + std::to_string(i) + ".zip", "part");
    // Disks count from 0, so disk 5 marks the sixth part and matches the number in backup006. The
    // scan files say disk 0 and therefore stay separate items despite their numbering.
    dir.file("backup006.zip", "data" + endRecord(5));
    dir.file("scan001.zip", endRecord(0));  // numbered names, but single archives
    dir.file("scan002.zip", endRecord(0));
    std::vector<BatchItem> items = listBatchItems(dir.path(), false);
    EXPECT_EQ(names(items),
              (std::vector<std::string>{"backup006.zip", "scan001.zip", "scan002.zip"}));
    // A numbered set is listed under its last part, while `parts` starts with the first.
    const BatchItem& set = itemNamed(items, "backup006.zip");
    EXPECT_EQ(set.parts.size(), 6u);
    EXPECT_EQ(set.parts.front(), "backup001.zip");
    EXPECT_EQ(set.missingPart, "");
    EXPECT_EQ(set.folderStem, "backup");
    EXPECT_EQ(itemNamed(items, "scan002.zip").parts, std::vector<std::string>{"scan002.zip"});
}

TEST_F(ArchiveSetTest, MissingPartIsNamed) {
    dir.file("sub/backup001.zip", "part");
    // Disk 2 means three parts, so 002 is known to be absent although nothing in the folder names
    // it. The subfolder stays in the reported name.
    dir.file("sub/backup003.zip", endRecord(2));
    std::vector<BatchItem> items = listBatchItems(dir.path(), true);
    ASSERT_EQ(names(items), std::vector<std::string>{"sub/backup003.zip"});
    EXPECT_EQ(items[0].missingPart, "sub/backup002.zip");
}

// The name could be misread as part 001 of a numbered set "photos2"; the .z01 pieces beside it
// decide, and the stem keeps its digits.
TEST_F(ArchiveSetTest, SplitSetMadeByZipIsOneItemEvenWhenItsNameEndsIn001) {
    dir.file("data/big.bin", std::string(300 * 1024, 'a'));
    std::string random;
    for (unsigned i = 0; i < 300 * 1024; ++i)
        random += static_cast<char>((i * 7919u + i / 3) & 0xffu);
    dir.file("data/noise.bin", random);
    // Stored without compression, the two files take 600 KiB, so pieces of 100k give well over the
    // three parts expected below. The cd keeps the entry names relative.
    const std::string command = "cd " + dir.path() +
                                " && zip -q -0 -s 100k src/photos2001.zip data/big.bin "
                                "data/noise.bin >/dev/null 2>&1";
    // The command writes into src, so the folder must exist before it runs.
    fs::create_directories(dir / "src");
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(fs::exists(dir / "src/photos2001.z01"));
    std::vector<BatchItem> items = listBatchItems(dir / "src", false);
    ASSERT_EQ(names(items), std::vector<std::string>{"photos2001.zip"});
    EXPECT_GE(items[0].parts.size(), 3u);
    EXPECT_EQ(items[0].parts.front(), "photos2001.z01");
    EXPECT_EQ(items[0].folderStem, "photos2001");
    EXPECT_EQ(items[0].missingPart, "");
    // Removes a middle piece; the last one, which holds the end record, remains and the set is
    // still recognised.
    fs::remove(dir / "src/photos2001.z02");
    EXPECT_EQ(listBatchItems(dir / "src", false)[0].missingPart, "photos2001.z02");
}

// The ending is matched whole and in either case. Subfolders count only when asked for, hidden
// folders not even then, and a lone .z01 is no item of its own.
TEST_F(ArchiveSetTest, OnlyZipFilesAreListed) {
    for (const char* name :
         {"B.ZIP", "c.zipx", "d.zip.bak", "sub/e.zip", "sub/e.z01", ".hidden/f.zip"})
        dir.file(name);
    EXPECT_EQ(names(listBatchItems(dir.path(), false)), std::vector<std::string>{"B.ZIP"});
    EXPECT_EQ(names(listBatchItems(dir.path(), true)),
              (std::vector<std::string>{"B.ZIP", "sub/e.zip"}));
}

TEST_F(ArchiveSetTest, ByteSplitSetsAreOneItemUnderTheirFirstPiece) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> items;
        std::vector<std::string> parts;  // of the first item
        std::string missing;
        std::string stem;
    };
    // Without ".zip" in the name, the content of the first piece decides: this local header
    // signature makes name.001 an archive, while "RIFF" leaves film.001 unlisted.
    const std::string zipStart = "PK\x03\x04rest";
    const std::vector<Row> rows = {
        {"zip pieces",
         {{"x.zip.001", "a"}, {"x.zip.002", "b"}, {"x.zip.003", "c"}},
         {"x.zip.001"},
         {"x.zip.001", "x.zip.002", "x.zip.003"},
         "",
         "x"},
        {"upper case",
         {{"Y.ZIP.001", "a"}, {"Y.ZIP.002", "b"}},
         {"Y.ZIP.001"},
         {"Y.ZIP.001", "Y.ZIP.002"},
         "",
         "Y"},
        {"name.001 holding a zip",
         {{"name.001", zipStart}, {"name.002", "b"}},
         {"name.001"},
         {"name.001", "name.002"},
         "",
         "name"},
        {"name.001 of another kind", {{"film.001", "RIFF"}, {"film.002", "b"}}, {}, {}, "", ""},
        {"gap in the middle",
         {{"g.zip.001", "a"}, {"g.zip.003", "c"}},
         {"g.zip.001"},
         {"g.zip.001", "g.zip.002", "g.zip.003"},
         "g.zip.002",
         "g"},
        {"beside a plain zip",
         {{"p.zip", endRecord(0)}, {"q.zip.001", "a"}},
         {"p.zip", "q.zip.001"},
         {},
         "",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row keeps the pieces of one row out of the next listing.
        TempFolder folder{"ravelbox-bytesplit"};
        for (const auto& [name, bytes] : row.files)
            folder.file(name, bytes);
        std::vector<BatchItem> items = listBatchItems(folder.path(), false);
        ASSERT_EQ(names(items), row.items);
        // Rows without parts check the listing only. The film row has no items either, so front()
        // below must not be reached for it.
        if (row.parts.empty())
            continue;
        const BatchItem& item = itemNamed(items, row.items.front());
        EXPECT_EQ(item.parts, row.parts);
        EXPECT_EQ(item.missingPart, row.missing);
        EXPECT_EQ(item.folderStem, row.stem);
        // Building the item from its name alone must find the same parts as listing the folder,
        // including the missing g.zip.002 in the gap row.
        EXPECT_EQ(batchItemFor(folder.path(), row.items.front()).parts, row.parts);
    }
}

}  // namespace
