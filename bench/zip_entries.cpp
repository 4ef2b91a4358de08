// Central directory walk of the benchmark corpus's archives.
#include "bench/zip_entries.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bench {
namespace {

uint32_t read16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return read16(b, at) | (read16(b, at + 2) << 16);
}

bool findEndRecord(const std::vector<uint8_t>& b, size_t& at) {
    if (b.size() < 22) {
        return false;
    }
    const size_t lowest = b.size() > 65557 ? b.size() - 65557 : 0;
    for (size_t pos = b.size() - 22 + 1; pos-- > lowest;) {
        if (read32(b, pos) == 0x06054b50) {
            at = pos;
            return true;
        }
    }
    return false;
}

}  // namespace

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
    const uint32_t count = read16(b, end + 10);
    size_t pos = read32(b, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (pos + 46 > b.size() || read32(b, pos) != 0x02014b50) {
            std::fprintf(stderr, "%s: damaged central directory\n", path.c_str());
            return {};
        }
        RawEntry entry;
        entry.method = static_cast<uint16_t>(read16(b, pos + 10));
        entry.crc = read32(b, pos + 16);
        const uint32_t packed = read32(b, pos + 20);
        entry.size = read32(b, pos + 24);
        const size_t local = read32(b, pos + 42);
        if (packed == 0xffffffff || entry.size == 0xffffffff || local == 0xffffffff ||
            local + 30 > b.size()) {
            std::fprintf(stderr, "%s: ZIP64 entries are not read here\n", path.c_str());
            return {};
        }
        const size_t start = local + 30 + read16(b, local + 26) + read16(b, local + 28);
        if (start + packed > b.size()) {
            std::fprintf(stderr, "%s: entry data past the end\n", path.c_str());
            return {};
        }
        entry.data.assign(b.begin() + start, b.begin() + start + packed);
        entries.push_back(std::move(entry));
        pos += 46 + read16(b, pos + 28) + read16(b, pos + 30) + read16(b, pos + 32);
    }
    return entries;
}

std::vector<std::string> findZipFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.is_regular_file() && item.path().extension() == ".zip") {
            files.push_back(item.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace bench
