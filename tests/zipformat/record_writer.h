// The one writer of ZIP record images for the tests, built on the layout in
// zipformat/ZipFormat.h. The test builders (plain archives, hostile ones,
// multi-disk parts) are thin layers that fill these fields, lies included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zipformat/ZipFormat.h"

namespace recordwriter {

inline void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put64(std::string& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

struct LocalFields {
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modTime = 0;
    std::uint16_t modDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::string name;
    std::string extra;
};

// The local header's fixed part, its name and its extra field.
inline std::string LocalHeader(const LocalFields& f) {
    std::string out;
    Put32(out, zipformat::kLocalHeaderSignature);
    Put16(out, f.versionNeeded);
    Put16(out, f.flags);
    Put16(out, f.method);
    Put16(out, f.modTime);
    Put16(out, f.modDate);
    Put32(out, f.crc32);
    Put32(out, f.compressedSize);
    Put32(out, f.uncompressedSize);
    Put16(out, static_cast<std::uint32_t>(f.name.size()));
    Put16(out, static_cast<std::uint32_t>(f.extra.size()));
    return out + f.name + f.extra;
}

struct CentralFields {
    std::uint8_t madeByVersion = 20;
    std::uint8_t madeByHost = 0;
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modTime = 0;
    std::uint16_t modDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t startDisk = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
    std::string name;
    std::string extra;
    std::string comment;
};

// The central header's fixed part, its name, extra field and comment.
inline std::string CentralHeader(const CentralFields& f) {
    std::string out;
    Put32(out, zipformat::kCentralHeaderSignature);
    out += static_cast<char>(f.madeByVersion);
    out += static_cast<char>(f.madeByHost);
    Put16(out, f.versionNeeded);
    Put16(out, f.flags);
    Put16(out, f.method);
    Put16(out, f.modTime);
    Put16(out, f.modDate);
    Put32(out, f.crc32);
    Put32(out, f.compressedSize);
    Put32(out, f.uncompressedSize);
    Put16(out, static_cast<std::uint32_t>(f.name.size()));
    Put16(out, static_cast<std::uint32_t>(f.extra.size()));
    Put16(out, static_cast<std::uint32_t>(f.comment.size()));
    Put16(out, f.startDisk);
    Put16(out, f.internalAttributes);
    Put32(out, f.externalAttributes);
    Put32(out, f.localHeaderOffset);
    return out + f.name + f.extra + f.comment;
}

struct EndFields {
    std::uint16_t thisDisk = 0;
    std::uint16_t centralDirDisk = 0;
    std::uint16_t entriesOnThisDisk = 0;
    std::uint16_t totalEntries = 0;
    std::uint32_t centralDirSize = 0;
    std::uint32_t centralDirStart = 0;
    std::string comment;
    std::optional<std::uint16_t> commentLength;  // a lie about the comment's length
};

// The end of central directory record and its comment.
inline std::string EndRecord(const EndFields& f) {
    std::string out;
    Put32(out, zipformat::kEndRecordSignature);
    Put16(out, f.thisDisk);
    Put16(out, f.centralDirDisk);
    Put16(out, f.entriesOnThisDisk);
    Put16(out, f.totalEntries);
    Put32(out, f.centralDirSize);
    Put32(out, f.centralDirStart);
    Put16(out, f.commentLength.value_or(static_cast<std::uint16_t>(f.comment.size())));
    return out + f.comment;
}

// A data descriptor, with or without its signature, with 4- or 8-byte sizes.
inline std::string DataDescriptor(std::uint32_t crc32, std::uint64_t compressedSize,
                                  std::uint64_t uncompressedSize, bool signature = true,
                                  bool wideSizes = false) {
    std::string out;
    if (signature)
        Put32(out, zipformat::kDataDescriptorSignature);
    Put32(out, crc32);
    for (std::uint64_t size : {compressedSize, uncompressedSize}) {
        if (wideSizes)
            Put64(out, size);
        else
            Put32(out, static_cast<std::uint32_t>(size));
    }
    return out;
}

// A Zip64 extra field with the given 8-byte values in order.
inline std::string Zip64Extra(const std::vector<std::uint64_t>& values) {
    std::string out;
    Put16(out, zipformat::kExtraZip64);
    Put16(out, static_cast<std::uint32_t>(values.size() * 8));
    for (std::uint64_t v : values)
        Put64(out, v);
    return out;
}

struct Zip64EndFields {
    std::uint16_t madeBy = 45;
    std::uint16_t versionNeeded = 45;
    std::uint32_t thisDisk = 0;
    std::uint32_t centralDirDisk = 0;
    std::uint64_t entriesOnThisDisk = 0;
    std::uint64_t totalEntries = 0;
    std::uint64_t centralDirSize = 0;
    std::uint64_t centralDirStart = 0;
};

// The Zip64 end record without extensible data.
inline std::string Zip64EndRecord(const Zip64EndFields& f) {
    std::string out;
    Put32(out, zipformat::kZip64EndRecordSignature);
    Put64(out, zipformat::kZip64EndRecordSize - zipformat::kZip64EndRecordSizeFieldBase);
    Put16(out, f.madeBy);
    Put16(out, f.versionNeeded);
    Put32(out, f.thisDisk);
    Put32(out, f.centralDirDisk);
    Put64(out, f.entriesOnThisDisk);
    Put64(out, f.totalEntries);
    Put64(out, f.centralDirSize);
    Put64(out, f.centralDirStart);
    return out;
}

// The Zip64 end record locator.
inline std::string Zip64Locator(std::uint32_t recordDisk, std::uint64_t recordOffset,
                                std::uint32_t totalDisks) {
    std::string out;
    Put32(out, zipformat::kZip64LocatorSignature);
    Put32(out, recordDisk);
    Put64(out, recordOffset);
    Put32(out, totalDisks);
    return out;
}

// The Zip64 end record and locator of a one-disk archive of `count` entries.
inline std::string Zip64EndAndLocator(std::uint64_t count, std::uint64_t cdSize,
                                      std::uint64_t cdStart, std::uint64_t recordOffset) {
    Zip64EndFields f;
    f.entriesOnThisDisk = f.totalEntries = count;
    f.centralDirSize = cdSize;
    f.centralDirStart = cdStart;
    return Zip64EndRecord(f) + Zip64Locator(0, recordOffset, 1);
}

}  // namespace recordwriter
