// Central directory walk of the benchmark corpus's archives.
#include "bench/zip_entries.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "zipformat/ZipFormat.h"

namespace bench {
namespace {

namespace zf = zipformat;

// ZIP fields are little-endian: the bytes 34 12 give 0x1234. There is no bounds check, so callers
// must make sure that at + 1 lies inside the data.
uint32_t read16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// Low half first: 78 56 34 12 gives 0x12345678. Needs four bytes from `at`.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return read16(b, at) | (read16(b, at + 2) << 16);
}

// Searches backwards because a comment of variable length may follow the record. `at` is set only
// when the signature is found.
bool findEndRecord(const std::vector<uint8_t>& b, size_t& at) {
    if (b.size() < zf::kEndRecordSize) {
        return false;
    }
    const size_t lowest = b.size() > zf::kMaxEndRecordSize ? b.size() - zf::kMaxEndRecordSize : 0;
    // The decrement sits in the condition so that the unsigned position can reach 0 and stop
    // there. With 22 bytes, the size of the bare record, pos starts at 1, offset 0 is examined,
    // and the next test ends the loop.
    for (size_t pos = b.size() - zf::kEndRecordSize + 1; pos-- > lowest;) {
        if (read32(b, pos) == zf::kEndRecordSignature) {
            at = pos;
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads the whole archive into memory. An archive with any damaged or unsupported entry yields an
// empty list, not a partial one; a file that cannot be read has no end record and ends up the same
// way.
std::vector<RawEntry> readZipEntries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
    std::vector<RawEntry> entries;
    size_t end = 0;
    if (!findEndRecord(b, end)) {
        std::fprintf(stderr, "%s: no end of central directory\n", path.c_str());
        return entries;
    }
    const uint32_t count = read16(b, end + zf::endrec::kTotalEntries);
    size_t pos = read32(b, end + zf::endrec::kDirectoryOffset);
    for (uint32_t i = 0; i < count; ++i) {
        // The size test comes first, so the signature and the fixed fields below are read only
        // when the whole fixed header is there.
        if (pos + zf::kCentralHeaderSize > b.size() ||
            read32(b, pos) != zf::kCentralHeaderSignature) {
            std::fprintf(stderr, "%s: damaged central directory\n", path.c_str());
            return {};
        }
        RawEntry entry;
        entry.method = static_cast<uint16_t>(read16(b, pos + zf::central::kMethod));
        entry.crc = read32(b, pos + zf::central::kCrc32);
        const uint32_t packed = read32(b, pos + zf::central::kCompressedSize);
        entry.size = read32(b, pos + zf::central::kUncompressedSize);
        const size_t local = read32(b, pos + zf::central::kLocalHeaderOffset);
        // The marker in a 32-bit field means that the real value is in a ZIP64 extra field. The
        // last test keeps the local header's length fields within the data.
        if (packed == zf::kZip64Marker32 || entry.size == zf::kZip64Marker32 ||
            local == zf::kZip64Marker32 || local + zf::kLocalHeaderSize > b.size()) {
            std::fprintf(stderr, "%s: ZIP64 entries are not read here\n", path.c_str());
            return {};
        }
        // Uses the local header's own lengths, as its extra field may differ from the directory's.
        // A header at 100 with a 5-byte name and 28 extra bytes puts the data at 100 + 30 + 5 + 28
        // = 163.
        const size_t start = local + zf::kLocalHeaderSize +
                             read16(b, local + zf::local::kNameLength) +
                             read16(b, local + zf::local::kExtraLength);
        if (start + packed > b.size()) {
            std::fprintf(stderr, "%s: entry data past the end\n", path.c_str());
            return {};
        }
        entry.data.assign(b.begin() + start, b.begin() + start + packed);
        entries.push_back(std::move(entry));
        // Name, extra field and comment follow the fixed part, so all three lengths are needed to
        // reach the next header.
        pos += zf::kCentralHeaderSize + read16(b, pos + zf::central::kNameLength) +
               read16(b, pos + zf::central::kExtraLength) +
               read16(b, pos + zf::central::kCommentLength);
    }
    return entries;
}

std::vector<std::string> findZipFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        // The comparison is case-sensitive, so a name ending in .ZIP is passed over.
        if (item.is_regular_file() && item.path().extension() == ".zip") {
            files.push_back(item.path().string());
        }
    }
    // Directory order is unspecified. Sorting gives each run the same sequence, and so the same
    // entries under the benchmark's size limits.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace bench
