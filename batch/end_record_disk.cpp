// Reading the disk number of an archive's end record: see end_record_disk.h.
#include "batch/end_record_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "zipformat/ZipFormat.h"

namespace {

namespace zf = zipformat;

constexpr std::size_t kEndRecordSize = zf::kEndRecordSize;
constexpr std::size_t kLocatorSize = zf::kZip64LocatorSize;
constexpr std::uint16_t kZip64Disk = zf::kZip64Marker16;

bool HasSignature(const unsigned char* p, std::uint32_t signature) {
    return zf::Load32(p) == signature;
}

// The disk a ZIP64 locator just before the end record names: its total disk
// count less one; nullopt when there is no locator.
std::optional<std::uint32_t> LocatorDisk(const unsigned char* bytes, std::size_t endRecord) {
    if (endRecord < kLocatorSize)
        return std::nullopt;
    const unsigned char* locator = bytes + endRecord - kLocatorSize;
    if (!HasSignature(locator, zf::kZip64LocatorSignature))
        return std::nullopt;
    const std::uint32_t disks = zf::Load32(locator + zf::locator::kTotalDisks);
    return disks == 0 ? 0 : disks - 1;
}

}  // namespace

std::optional<std::uint32_t> EndRecordDisk(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size < kEndRecordSize)
        return std::nullopt;
    // The end record is followed only by its comment, whose length it states.
    for (std::size_t at = size - kEndRecordSize + 1; at-- > 0;) {
        if (!HasSignature(bytes + at, zf::kEndRecordSignature))
            continue;
        if (at + kEndRecordSize + zf::Load16(bytes + at + zf::endrec::kCommentLength) != size)
            continue;
        const std::uint32_t disk = zf::Load16(bytes + at + zf::endrec::kThisDisk);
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
        const std::size_t tail = std::min(size, zf::kMaxEndRecordSize + kLocatorSize);
        std::vector<unsigned char> bytes(tail);
        const ssize_t got = ::pread(fd, bytes.data(), tail, static_cast<off_t>(size - tail));
        if (got == static_cast<ssize_t>(tail))
            disk = EndRecordDisk(bytes.data(), bytes.size());
    }
    ::close(fd);
    return disk;
}
