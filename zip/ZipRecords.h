// The ZIP records the archive component reads: fixed little-endian byte
// images with their signatures and sizes, and the entry record it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zipformat/ZipFormat.h"

namespace ZipSignature {
inline constexpr std::uint32_t EndOfCentralDir = zipformat::kEndRecordSignature;
inline constexpr std::uint32_t CentralFile = zipformat::kCentralHeaderSignature;
inline constexpr std::uint32_t LocalFile = zipformat::kLocalHeaderSignature;
// The data descriptor signature doubles as the marker at the start of disk 1.
inline constexpr std::uint32_t DataDescriptor = zipformat::kDataDescriptorSignature;
inline constexpr std::uint32_t SpanMarker = zipformat::kSpanMarker;
inline constexpr std::uint32_t Zip64EndOfCentralDir = zipformat::kZip64EndRecordSignature;
inline constexpr std::uint32_t Zip64Locator = zipformat::kZip64LocatorSignature;
}  // namespace ZipSignature

inline std::uint16_t ReadLe16(const unsigned char* p) {
    return zipformat::Load16(p);
}

inline std::uint32_t ReadLe32(const unsigned char* p) {
    return zipformat::Load32(p);
}

inline std::uint64_t ReadLe64(const unsigned char* p) {
    return zipformat::Load64(p);
}

inline void WriteLe16(unsigned char* p, std::uint16_t v) {
    zipformat::Store16(p, v);
}

inline void WriteLe32(unsigned char* p, std::uint32_t v) {
    zipformat::Store32(p, v);
}

struct EndOfCentralDirRecord {
    static constexpr std::size_t Size = zipformat::kEndRecordSize;
    std::uint32_t Signature = 0;
    std::uint16_t ThisDisk = 0;
    std::uint16_t CentralDirDisk = 0;
    std::uint16_t EntriesOnThisDisk = 0;
    std::uint16_t TotalEntries = 0;
    std::uint32_t CentralDirSize = 0;
    std::uint32_t CentralDirStart = 0;
    std::uint16_t CommentLength = 0;

    static EndOfCentralDirRecord Parse(const unsigned char* image);
    // Writes the record's Size bytes, with the end record's signature.
    void WriteImage(unsigned char* image) const;
};

struct CentralFileHeader {
    static constexpr std::size_t Size = zipformat::kCentralHeaderSize;
    std::uint32_t Signature = 0;
    std::uint8_t MadeByVersion = 0;
    std::uint8_t MadeByHost = 0;
    std::uint16_t NeededVersion = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint16_t ModTime = 0;
    std::uint16_t ModDate = 0;
    std::uint32_t Crc32 = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint16_t NameLength = 0;
    std::uint16_t ExtraLength = 0;
    std::uint16_t CommentLength = 0;
    std::uint16_t StartDisk = 0;
    std::uint16_t InternalAttributes = 0;
    std::uint32_t ExternalAttributes = 0;
    std::uint32_t LocalHeaderOffset = 0;

    static CentralFileHeader Parse(const unsigned char* image);
};

// The Zip64 end-of-central-directory locator, 20 bytes right before the end record.
struct Zip64Locator {
    static constexpr std::size_t Size = zipformat::kZip64LocatorSize;
    std::uint32_t Signature = 0;
    std::uint32_t RecordDisk = 0;
    std::uint64_t RecordOffset = 0;
    std::uint32_t TotalDisks = 0;

    static Zip64Locator Parse(const unsigned char* image);
};

// The fixed 56 bytes of the Zip64 end-of-central-directory record.
struct Zip64EndOfCentralDirRecord {
    static constexpr std::size_t Size = zipformat::kZip64EndRecordSize;
    std::uint32_t Signature = 0;
    std::uint64_t RecordSize = 0;
    std::uint32_t ThisDisk = 0;
    std::uint32_t CentralDirDisk = 0;
    std::uint64_t EntriesOnThisDisk = 0;
    std::uint64_t TotalEntries = 0;
    std::uint64_t CentralDirSize = 0;
    std::uint64_t CentralDirStart = 0;

    static Zip64EndOfCentralDirRecord Parse(const unsigned char* image);
};

// The general-purpose flag that marks a name and comment as UTF-8.
inline constexpr std::uint16_t ZipFlagUtf8 = zipformat::kFlagUtf8;

// One central directory entry as the component keeps it. Sizes, offset and
// disk are wide enough for the values a Zip64 extra field supplies; the
// texts are already converted for display (folder separator '/').
struct ZipDirEntry {
    std::uint8_t MadeByVersion = 0;
    std::uint8_t MadeByHost = 0;
    std::uint16_t NeededVersion = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint16_t ModTime = 0;
    std::uint16_t ModDate = 0;
    std::uint32_t Crc32 = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t UncompressedSize = 0;
    std::uint16_t NameLength = 0;
    std::uint16_t ExtraLength = 0;
    std::uint16_t CommentLength = 0;
    std::uint32_t StartDisk = 0;
    std::uint16_t InternalAttributes = 0;
    std::uint32_t ExternalAttributes = 0;
    std::uint64_t LocalHeaderOffset = 0;
    std::string FileName;
    std::string FileComment;

    static ZipDirEntry FromHeader(const CentralFileHeader& header);
};

// Replaces the sizes, offset and disk that `entry` holds as 0xFFFFFFFF /
// 0xFFFF markers with the values of a Zip64 extra field (id 0x0001) found in
// `extra`. Fields without a value there keep the marker.
void ApplyZip64Extra(ZipDirEntry& entry, const unsigned char* extra, std::size_t length);
