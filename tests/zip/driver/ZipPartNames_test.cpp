// Tests of the part-file names of a multi-disk set on a fixed drive:
// numbered parts, split parts in either letter case, and the number a
// name carries.
#include "tests/zip/driver/driver_fixture.h"

namespace {

class PartNamesTest : public ArchiverFixture {};

struct PartRow {
    const char* name;
    std::vector<std::string> present;  // files on the drive
    std::string given;
    std::int32_t disk;
    std::string expected;
};

TEST_F(PartNamesTest, NamesThePartOfEachDisk) {
    // List of a split set leaves LastDisk at 2 for these rows.
    const std::vector<PartRow> rows = {
        {"numbered", {"/data/backup001.zip"}, "/data/backup003.zip", 0, "/data/backup001.zip"},
        {"split, first", {"/data/set.z01"}, "/data/set.zip", 0, "/data/set.z01"},
        {"split, middle", {"/data/set.z01"}, "/data/set.z01", 1, "/data/set.z02"},
        {"split, last", {"/data/set.z01"}, "/data/set.z02", 2, "/data/set.zip"},
        {"split, upper case", {"/data/SET.Z01"}, "/data/SET.ZIP", 1, "/data/SET.Z02"},
        {"numbered wins when both exist",
         {"/data/b2019.z01", "/data/b2001.zip"},
         "/data/b2019.zip",
         0,
         "/data/b2001.zip"},
        {"split whose stem ends in 001",
         {"/data/photos2001.z01"},
         "/data/photos2001.zip",
         1,
         "/data/photos2001.z02"},
        {"no split part there", {}, "/data/set.zip", 0, "/data/001.zip"},
    };
    // A three-disk split set, so that LastDisk is 2.
    zipimage::EndRecord end;
    end.thisDisk = 2;
    end.centralDirDisk = 2;
    ListArchive(zipimage::EndOfCentralDir(end), "/data/last.zip");
    ASSERT_EQ(archiver.LastDisk(), 2);
    for (const PartRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& path : row.present)
            volumes.AddFile(path, "x");
        EXPECT_EQ(archiver.PartFileFor(row.given, row.disk), row.expected);
        volumes.DriveOf("/data/").disks[0].files.clear();
    }
}

TEST_F(PartNamesTest, PartNumberOfAName) {
    EXPECT_EQ(TZipArchiver::PartNumberOf("/data/backup001.zip"), 1);
    EXPECT_EQ(TZipArchiver::PartNumberOf("/data/backup012.zip"), 12);
    EXPECT_EQ(TZipArchiver::PartNumberOf("/data/set.z01"), 1);
    EXPECT_EQ(TZipArchiver::PartNumberOf("/data/set.z100"), 100);
    EXPECT_EQ(TZipArchiver::PartNumberOf("/data/set.zip"), 0);
    EXPECT_EQ(TZipArchiver::PartNumberOf("/12/ab.zip"), 0);
}

}  // namespace
