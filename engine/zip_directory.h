// Reads the central directory of a ZIP archive through an ArchiveSource:
// finds the end records (also Zip64 and behind leading data), parses every
// record the directory holds with its extra fields, checks each local header
// and refuses overlapping entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/name_detector.h"
#include "zipformat/ZipFormat.h"

namespace unpacker {

enum class HostSystem : uint8_t { MsDos = 0, Unix = 3, OS2 = 6, Ntfs = 11, Vfat = 14 };

struct AesInfo {
    bool present = false;
    uint16_t vendorVersion = 0;  // 1: AE-1 (CRC stored), 2: AE-2 (CRC not used)
    uint8_t strength = 0;        // 1, 2, 3: 128, 192, 256 bits
    uint16_t actualMethod = 0;
};

struct ZipEntry {
    std::string rawName;  // the name bytes as the central directory holds them
    std::optional<std::string>
        unicodeName;  // from an Info-ZIP Unicode path field whose CRC matches
    uint8_t hostSystem = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;  // from the start of the file, leading data included
    uint32_t externalAttributes = 0;
    std::optional<int64_t> unixMtime;           // extended timestamp field, seconds
    std::optional<int64_t> infoZipUnixMtime;    // older Info-ZIP Unix field (0x5855), seconds
    std::optional<int64_t> ntfsMtimeHundredNs;  // NTFS field, 100 ns since 1601
    AesInfo aes;

    // Set by the local header check.
    uint64_t dataOffset = 0;
    std::string localProblem;  // empty when the local header is sound
    std::string localName;     // the local header's name when it differs from rawName

    // Method 99 is always encrypted, whatever the flag says.
    bool encrypted() const { return (flags & zipformat::kFlagEncrypted) || method == 99; }
    bool strongEncryption() const { return flags & zipformat::kFlagStrongEncryption; }
    bool utf8Name() const { return flags & zipformat::kFlagUtf8; }
    bool fromUnix() const { return hostSystem == static_cast<uint8_t>(HostSystem::Unix); }
    uint32_t unixMode() const { return externalAttributes >> 16; }
    bool isDirectory() const;
    bool isSymlink() const;
    uint16_t effectiveMethod() const { return aes.present ? aes.actualMethod : method; }
};

struct ZipDirectory {
    std::vector<ZipEntry> entries;
    std::string comment;          // raw bytes
    uint64_t prefixBytes = 0;     // data in front of the archive
    uint64_t directoryStart = 0;  // where the central directory really starts
    // Disagreements between the end records and what the directory holds,
    // resolved by the records; worth a warning.
    std::vector<std::string> warnings;
    // How names without the UTF-8 flag are read; set after reading, from
    // the job's setting and the names (see chooseNameEncoding).
    nameenc::EncodingChoice nameChoice;
};

// Outcome of reading a directory: on failure `error` says why and which
// message code applies.
struct DirectoryResult {
    ZipDirectory directory;
    int32_t errorCode = 0;
    std::string error;
};

class ArchiveSource;

DirectoryResult readZipDirectory(ArchiveSource& source);
DirectoryResult readZipDirectory(const uint8_t* data, size_t size);

// The message for an archive that could not be read to the end, with the
// source's reason (and whether the file changed).
std::string readFailureText(const ArchiveSource& source);

}  // namespace unpacker
