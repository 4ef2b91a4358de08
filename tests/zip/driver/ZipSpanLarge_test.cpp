// A multi-disk set whose rejoined copy passes 4 GiB: one entry of 4 GiB of
// zeros (held in sparse part files) and a small one behind it, so the copy
// needs a Zip64 offset in a central header that had none and Zip64 end
// records the set did not have.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/volumes/linux_volumes.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"
#include "tests/zip/driver/driver_fixture.h"
#include "tests/zip/zip_image.h"
#include "zip/ZipArch.h"

namespace {

// At 4295032832 bytes the entry passes the 32-bit limit by 65536, so its sizes need Zip64 fields
// in the set already, and whatever follows it in the copy lies beyond a 32-bit offset.
constexpr std::uint64_t BigSize = (std::uint64_t{4} << 30) + 65536;
constexpr std::uint64_t FirstPartSize = std::uint64_t{3} << 30;
const std::string TailText = "written after the first 4 GiB of the copy\n";

std::uint32_t Crc32(const std::string& text) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : text) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Both sizes get the same value. Passing 0xFFFFFFFF for size32 is the Zip64 marker, and `extra`
// must then carry the real sizes.
std::string LocalHeader(const std::string& name, std::uint32_t crc, std::uint32_t size32,
                        const std::string& extra) {
    recordwriter::LocalFields f;
    f.versionNeeded = 45;
    f.modTime = 0x6000;
    f.modDate = 0x5821;
    f.crc32 = crc;
    f.compressedSize = f.uncompressedSize = size32;
    f.name = name;
    f.extra = extra;
    return recordwriter::LocalHeader(f);
}

// `offset` counts from the start of disk `disk`, not from the start of the set, and disks count
// from 0.
std::string CentralHeader(const std::string& name, std::uint32_t crc, std::uint32_t size32,
                          const std::string& extra, std::uint16_t disk, std::uint32_t offset) {
    recordwriter::CentralFields f;
    f.madeByVersion = 45;
    f.madeByHost = 3;
    f.versionNeeded = 45;
    f.modTime = 0x6000;
    f.modDate = 0x5821;
    f.crc32 = crc;
    f.compressedSize = f.uncompressedSize = size32;
    f.startDisk = disk;
    f.externalAttributes = 0x81A40000;
    f.localHeaderOffset = offset;
    f.name = name;
    f.extra = extra;
    return recordwriter::CentralHeader(f);
}

// Writes `head` at the start of a file of `size` bytes whose rest is a hole.
bool SparseFile(const std::string& path, const std::string& head, std::uint64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // ftruncate sets the length without writing data, so what pwrite does not touch stays a hole.
    // An empty head passes too: pwrite of 0 bytes returns 0. The result is kept in `ok` so that
    // the descriptor is closed on failure as well.
    const bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                    pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
    close(fd);
    return ok;
}

bool KeepsHoles(const std::string& path) {
    struct stat info;
    // st_blocks counts units of 512 bytes really allocated, whatever the file's length. Less than
    // 1 MiB of them for a file of 1 GiB or more means that the zeros take no room.
    return stat(path.c_str(), &info) == 0 && info.st_blocks * 512 < (1 << 20);
}

TEST(SpanBeyond4GiB, RejoinedCopyCarriesZip64OffsetsAndEndRecords) {
    TempFolder folder("ravelbox-span-4g");
    const std::string big = "big.bin";
    const std::string tail = "tail.txt";
    const std::uint32_t tailCrc = Crc32(TailText);

    // Disk 1: marker, big.bin's header and the first 3 GiB of its zeros.
    const std::string bigHeader =
        LocalHeader(big, 0, 0xFFFFFFFF, zipimage::Zip64Extra({BigSize, BigSize}));
    const std::string first = std::string("PK\x07\x08", 4) + bigHeader;
    // Part one holds FirstPartSize - first.size() bytes of the zeros, and this is what remains of
    // BigSize, a little over 1 GiB. Adding before subtracting keeps the unsigned sum from
    // wrapping.
    const std::uint64_t secondSize = first.size() + BigSize - FirstPartSize;
    // Disk 3: tail.txt, the central directory and the end record.
    std::string last =
        LocalHeader(tail, tailCrc, static_cast<std::uint32_t>(TailText.size()), "") + TailText;
    // big.bin starts on disk 0 at 4, behind the marker, and tail.txt on disk 2 at 0. Both places
    // change in the copy.
    const std::string central =
        CentralHeader(big, 0, 0xFFFFFFFF, zipimage::Zip64Extra({BigSize, BigSize}), 0, 4) +
        CentralHeader(tail, tailCrc, static_cast<std::uint32_t>(TailText.size()), "", 2, 0);
    zipimage::EndRecord end;
    end.thisDisk = end.centralDirDisk = 2;
    end.entriesOnThisDisk = 1;
    end.totalEntries = 2;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    // Taken before the directory is appended, while `last` ends exactly where the directory will
    // begin.
    end.centralDirStart = static_cast<std::uint32_t>(last.size());
    last += central + zipimage::EndOfCentralDir(end);

    const std::string part1 = folder / "backup001.zip";
    const std::string part2 = folder / "backup002.zip";
    const std::string part3 = folder / "backup003.zip";
    if (!SparseFile(part1, first, FirstPartSize) || !SparseFile(part2, "", secondSize) ||
        !KeepsHoles(part1) || !KeepsHoles(part2))
        GTEST_SKIP() << "the temporary folder's file system cannot hold sparse files of 3 GiB";
    WriteFile(part3, last);

    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    // The final separator makes this a folder. ReadSpan puts the name of the file it made into
    // `output`, which the checks below open.
    std::string output = folder.path() + "/";
    ASSERT_EQ(archiver.ReadSpan(part3, output), 0) << archiver.LastMessage();
    // The zeros became holes in the copy too.
    EXPECT_TRUE(KeepsHoles(output));

    // The copy drops the 4-byte marker, so big.bin's header moves to 0 and tail.txt follows
    // directly behind the last zero.
    const std::uint64_t tailAt = bigHeader.size() + BigSize;
    const std::uint64_t directoryAt = tailAt + 30 + tail.size() + TailText.size();
    const std::string bigCentral =
        CentralHeader(big, 0, 0xFFFFFFFF, zipimage::Zip64Extra({BigSize, BigSize}), 0, 0);
    // With its offset past 32 bits, tail.txt gets the marker in the offset field and a Zip64 field
    // holding just the offset. Its sizes still fit and stay where they were.
    const std::string tailCentral =
        CentralHeader(tail, tailCrc, static_cast<std::uint32_t>(TailText.size()),
                      zipimage::Zip64Extra({tailAt}), 0, 0xFFFFFFFF);
    const std::uint64_t directorySize = bigCentral.size() + tailCentral.size();
    zipimage::EndRecord copyEnd;
    copyEnd.entriesOnThisDisk = copyEnd.totalEntries = 2;
    copyEnd.centralDirSize = static_cast<std::uint32_t>(directorySize);
    // Only the directory's offset overflows, so the size and the entry counts keep their real
    // values beside this marker.
    copyEnd.centralDirStart = 0xFFFFFFFF;
    const std::string expectedTail =
        bigCentral + tailCentral +
        zipimage::Zip64Tail(2, directorySize, directoryAt, directoryAt + directorySize) +
        zipimage::EndOfCentralDir(copyEnd);
    EXPECT_EQ(std::filesystem::file_size(output), directoryAt + expectedTail.size());

    // The copy's last bytes: the directory and the end records, read at their place.
    std::string read(expectedTail.size(), '\0');
    const int fd = open(output.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pread(fd, read.data(), read.size(), static_cast<off_t>(directoryAt)),
              static_cast<ssize_t>(read.size()));
    std::string header(30 + tail.size(), '\0');
    EXPECT_EQ(pread(fd, header.data(), header.size(), static_cast<off_t>(tailAt)),
              static_cast<ssize_t>(header.size()));
    close(fd);
    EXPECT_EQ(read, expectedTail);
    EXPECT_EQ(header.substr(0, 4), std::string("PK\x03\x04", 4));

    // The peers read the small entry behind the 4 GiB mark.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        // Unpacking tail.txt alone makes unzip follow the Zip64 offset without writing out the 4
        // GiB of zeros.
        const std::string peer =
            "unzip -p '" + output + "' tail.txt > '" + folder.path() + "/tail.out'";
        ASSERT_EQ(std::system(peer.c_str()), 0);
        EXPECT_EQ(ReadFile(folder / "tail.out"), TailText);
    }
    if (std::system("command -v 7zz >/dev/null 2>&1") == 0) {
        const std::string list = "7zz l -bso0 -bsp0 '" + output + "'";
        EXPECT_EQ(std::system(list.c_str()), 0);
    }
}

}  // namespace
