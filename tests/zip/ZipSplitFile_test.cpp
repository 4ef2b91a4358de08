// The archive file over the pieces of a byte-split set: one file whose
// length is the pieces' sum, reads crossing piece ends, a shrunk piece
// ending the read short, and a piece that cannot be opened failing the open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zip/fake_volumes.h"
#include "zip/ZipSplitFile.h"

namespace {

class ZipSplitFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        volumes.AddDrive("/", DriveKind::Fixed);
        for (int i = 0; i < 1000; ++i)
            whole += static_cast<char>('a' + i % 26 + (i / 26) % 3);
    }

    // Puts `whole` on the drive as pieces of `size` bytes: x.zip.001, ...
    void AddPieces(std::size_t size) {
        int number = 0;
        for (std::size_t at = 0; at < whole.size(); at += size) {
            char name[32];
            std::snprintf(name, sizeof name, "/d/x.zip.%03d", ++number);
            volumes.AddFile(name, whole.substr(at, size));
        }
    }

    static std::string ReadFrom(VolumeFile& file, std::int64_t at, std::size_t count) {
        std::string out(count, '\0');
        if (file.seek(at, SeekOrigin::Begin) != at)
            return "seek failed";
        out.resize(file.read(out.data(), count));
        return out;
    }

    FakeVolumes volumes;
    std::string whole;
};

TEST_F(ZipSplitFileTest, PiecesReadAsOneFile) {
    for (std::size_t size : {3u, 100u, 999u, 1000u}) {
        SCOPED_TRACE(size);
        volumes = FakeVolumes{};
        volumes.AddDrive("/", DriveKind::Fixed);
        AddPieces(size);
        std::unique_ptr<VolumeFile> file = OpenArchiveFile(volumes, "/d/x.zip.001");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->seek(0, SeekOrigin::End), 1000);
        for (std::int64_t at : {0, 2, 3, 99, 100, 101, 998, 999})
            EXPECT_TRUE(ReadFrom(*file, at, 1000) == whole.substr(static_cast<std::size_t>(at)))
                << at;
        EXPECT_EQ(ReadFrom(*file, 1000, 10), "");
        EXPECT_EQ(ReadFrom(*file, 5000, 10), "");
        EXPECT_EQ(file->seek(-1, SeekOrigin::Begin), -1);
        EXPECT_EQ(file->seek(-10, SeekOrigin::End), 990);
        EXPECT_EQ(ReadFrom(*file, 990, 10), whole.substr(990));
    }
}

TEST_F(ZipSplitFileTest, ShrunkPieceEndsTheReadShort) {
    AddPieces(300);
    std::unique_ptr<VolumeFile> file = OpenArchiveFile(volumes, "/d/x.zip.001");
    ASSERT_TRUE(file);
    volumes.faults.readableLength = 200;  // every piece now ends after 200 bytes
    EXPECT_EQ(ReadFrom(*file, 0, 1000), whole.substr(0, 200));
    EXPECT_EQ(ReadFrom(*file, 300, 100), whole.substr(300, 100));
    EXPECT_EQ(ReadFrom(*file, 450, 100), whole.substr(450, 50));
}

TEST_F(ZipSplitFileTest, UnopenablePieceFailsTheOpenAndPlainNamesOpenAsThey) {
    AddPieces(300);
    volumes.faults.unopenable = {"/d/x.zip.003"};
    EXPECT_FALSE(OpenArchiveFile(volumes, "/d/x.zip.001"));
    volumes.faults = {};
    volumes.AddFile("/d/plain.zip", "plain");
    std::unique_ptr<VolumeFile> plain = OpenArchiveFile(volumes, "/d/plain.zip");
    ASSERT_TRUE(plain);
    EXPECT_EQ(ReadFrom(*plain, 0, 100), "plain");
    // A later piece is read alone: only the first piece starts a set.
    std::unique_ptr<VolumeFile> second = OpenArchiveFile(volumes, "/d/x.zip.002");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->seek(0, SeekOrigin::End), 300);
}

}  // namespace
