// Reading the disk number of an archive's end record: see end_record_disk.h.
#include "batch/end_record_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64Disk = 0xFFFF;

std::uint32_t Read16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Read32(const unsigned char* p) {
    return Read16(p) | Read16(p + 2) << 16;
}

bool HasSignature(const unsigned char* p, unsigned char third, unsigned char fourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

// The disk a ZIP64 locator just before the end record names: its total disk
// count less one; nullopt when there is no locator.
std::optional<std::uint32_t> LocatorDisk(const unsigned char* bytes, std::size_t endRecord) {
    if (endRecord < kLocatorSize)
        return std::nullopt;
    const unsigned char* locator = bytes + endRecord - kLocatorSize;
    if (!HasSignature(locator, 6, 7))
        return std::nullopt;
    const std::uint32_t disks = Read32(locator + 16);
    return disks == 0 ? 0 : disks - 1;
}

}  // namespace

std::optional<std::uint32_t> EndRecordDisk(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size < kEndRecordSize)
        return std::nullopt;
    // The end record is followed only by its comment, whose length it states.
    for (std::size_t at = size - kEndRecordSize + 1; at-- > 0;) {
        if (!HasSignature(bytes + at, 5, 6))
            continue;
        if (at + kEndRecordSize + Read16(bytes + at + 20) != size)
            continue;
        const std::uint32_t disk = Read16(bytes + at + 4);
        if (disk == kZip64Disk) {
            if (std::optional<std::uint32_t> zip64 = LocatorDisk(bytes, at))
                return zip64;
        }
        return disk;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> EndRecordDiskOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::uint32_t> disk;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        const std::size_t tail = std::min(size, kMaxCommentSize + kEndRecordSize + kLocatorSize);
        std::vector<unsigned char> bytes(tail);
        const ssize_t got = ::pread(fd, bytes.data(), tail, static_cast<off_t>(size - tail));
        if (got == static_cast<ssize_t>(tail))
            disk = EndRecordDisk(bytes.data(), bytes.size());
    }
    ::close(fd);
    return disk;
}
