// Builds small ZIP archives in memory for tests, including the odd and the
// hostile ones real tools refuse to make (climbing names, overlapping
// entries, wrong sizes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

struct ZipItem {
    std::string name;         // raw name bytes
    std::string data;         // uncompressed content (link target for links)
    uint16_t method = 0;      // 0 stored, 8 deflate
    uint8_t host = 3;         // 3 Unix, 0 MS-DOS
    uint32_t mode = 0100644;  // Unix mode, stored in the high external attribute half
    uint16_t flags = 0;
    uint16_t dosTime = 0x6000;  // 12:00:00
    uint16_t dosDate = 0x5a21;  // 2025-01-01
    std::string extra;          // central and local extra fields
    bool dataDescriptor = false;
    bool descriptorSignature = true;
    std::optional<uint32_t> crcOverride;
    std::optional<uint32_t> sizeOverride;  // declared uncompressed size
    std::optional<std::string> rawData;    // stored bytes instead of compressing `data`
    std::optional<std::string> localName;  // a different name in the local header
};

struct ZipOptions {
    std::string prefix;  // bytes in front of the archive, offsets not adjusted
    std::string comment;
    bool overlapSecondOnFirst = false;      // entry 2's offset points at entry 1
    std::optional<uint16_t> countOverride;  // entry count of the end record
    int directorySizeAdjust = 0;            // added to the end record's directory size
};

inline ZipItem entry(std::string name, std::string data, uint16_t method = 0,
                     uint32_t mode = 0100644, uint8_t host = 3) {
    ZipItem item;
    item.name = std::move(name);
    item.data = std::move(data);
    item.method = method;
    item.mode = mode;
    item.host = host;
    return item;
}

std::string buildZip(const std::vector<ZipItem>& items, const ZipOptions& options = {});

// Extra field helpers.
std::string extendedTimestamp(int32_t mtime);
std::string unicodePathField(const std::string& rawName, const std::string& utf8Name);
// The older Info-ZIP Unix field (0x5855) in its central form: atime, mtime.
std::string infoZipUnixField(int32_t atime, int32_t mtime);

}  // namespace enginetest
