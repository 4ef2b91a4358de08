// The byte layout of ZIP records, stated once: signatures, fixed sizes,
// field offsets, extra-field ids and general-purpose flag bits, plus small
// little-endian load/store helpers. Only constants live here; every reader
// keeps its own bounds-checked reading of outside bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipformat {

// Record signatures ("PK" followed by two record-type bytes).
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
// A split archive's first disk starts with the data descriptor signature.
inline constexpr std::uint32_t kSpanMarker = kDataDescriptorSignature;
// Written in place of the span marker when a split archive ended up on one disk.
inline constexpr std::uint32_t kSingleSpanMarker = 0x30304b50;

// Fixed record sizes, without the variable names, extras and comments.
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64EndRecordSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kSpanMarkerSize = 4;
// Data descriptor: crc and two sizes, 4 or 8 bytes each, optional signature.
inline constexpr std::size_t kDataDescriptorSize = 12;
inline constexpr std::size_t kZip64DataDescriptorSize = 20;
inline constexpr std::size_t kDataDescriptorSignatureSize = 4;
// The largest end record: the fixed part and a 65535-byte comment.
inline constexpr std::size_t kMaxEndRecordSize = kEndRecordSize + 0xFFFF;
// What the Zip64 end record's own size field counts: all but its first 12 bytes.
inline constexpr std::size_t kZip64EndRecordSizeFieldBase = 12;

// Field offsets of the local file header.
namespace local {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kVersionNeeded = 4;
inline constexpr std::size_t kFlags = 6;
inline constexpr std::size_t kMethod = 8;
inline constexpr std::size_t kModTime = 10;
inline constexpr std::size_t kModDate = 12;
inline constexpr std::size_t kCrc32 = 14;
inline constexpr std::size_t kCompressedSize = 18;
inline constexpr std::size_t kUncompressedSize = 22;
inline constexpr std::size_t kNameLength = 26;
inline constexpr std::size_t kExtraLength = 28;
}  // namespace local

// Field offsets of the central directory file header.
namespace central {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kVersionMadeBy = 4;  // low byte version, high byte host
inline constexpr std::size_t kVersionNeeded = 6;
inline constexpr std::size_t kFlags = 8;
inline constexpr std::size_t kMethod = 10;
inline constexpr std::size_t kModTime = 12;
inline constexpr std::size_t kModDate = 14;
inline constexpr std::size_t kCrc32 = 16;
inline constexpr std::size_t kCompressedSize = 20;
inline constexpr std::size_t kUncompressedSize = 24;
inline constexpr std::size_t kNameLength = 28;
inline constexpr std::size_t kExtraLength = 30;
inline constexpr std::size_t kCommentLength = 32;
inline constexpr std::size_t kStartDisk = 34;
inline constexpr std::size_t kInternalAttributes = 36;
inline constexpr std::size_t kExternalAttributes = 38;
inline constexpr std::size_t kLocalHeaderOffset = 42;
}  // namespace central

// Field offsets of the end of central directory record.
namespace endrec {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kThisDisk = 4;
inline constexpr std::size_t kDirectoryDisk = 6;
inline constexpr std::size_t kEntriesOnDisk = 8;
inline constexpr std::size_t kTotalEntries = 10;
inline constexpr std::size_t kDirectorySize = 12;
inline constexpr std::size_t kDirectoryOffset = 16;
inline constexpr std::size_t kCommentLength = 20;
}  // namespace endrec

// Field offsets of the Zip64 end of central directory record.
namespace zip64end {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kRecordSize = 4;
inline constexpr std::size_t kVersionMadeBy = 12;
inline constexpr std::size_t kVersionNeeded = 14;
inline constexpr std::size_t kThisDisk = 16;
inline constexpr std::size_t kDirectoryDisk = 20;
inline constexpr std::size_t kEntriesOnDisk = 24;
inline constexpr std::size_t kTotalEntries = 32;
inline constexpr std::size_t kDirectorySize = 40;
inline constexpr std::size_t kDirectoryOffset = 48;
}  // namespace zip64end

// Field offsets of the Zip64 end of central directory locator.
namespace locator {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kRecordDisk = 4;
inline constexpr std::size_t kRecordOffset = 8;
inline constexpr std::size_t kTotalDisks = 16;
}  // namespace locator

// Field offsets of a data descriptor, counted after its optional signature.
namespace descriptor {
inline constexpr std::size_t kCrc32 = 0;
inline constexpr std::size_t kCompressedSize = 4;
inline constexpr std::size_t kUncompressedSize32 = 8;   // 4-byte sizes
inline constexpr std::size_t kUncompressedSize64 = 12;  // 8-byte sizes
}  // namespace descriptor

// Each record's last fixed field ends where its fixed size says.
static_assert(local::kExtraLength + 2 == kLocalHeaderSize);
static_assert(central::kLocalHeaderOffset + 4 == kCentralHeaderSize);
static_assert(endrec::kCommentLength + 2 == kEndRecordSize);
static_assert(zip64end::kDirectoryOffset + 8 == kZip64EndRecordSize);
static_assert(locator::kTotalDisks + 4 == kZip64LocatorSize);
static_assert(descriptor::kUncompressedSize32 + 4 == kDataDescriptorSize);
static_assert(descriptor::kUncompressedSize64 + 8 == kZip64DataDescriptorSize);

// Extra-field ids. Each field is a 2-byte id, a 2-byte size, then its data.
inline constexpr std::size_t kExtraFieldHeaderSize = 4;
inline constexpr std::uint16_t kExtraZip64 = 0x0001;
inline constexpr std::uint16_t kExtraNtfs = 0x000a;
inline constexpr std::uint16_t kExtraTimestamp = 0x5455;
inline constexpr std::uint16_t kExtraInfoZipUnixOld = 0x5855;
inline constexpr std::uint16_t kExtraInfoZipUnix2 = 0x7855;
inline constexpr std::uint16_t kExtraInfoZipUnix3 = 0x7875;
inline constexpr std::uint16_t kExtraUnicodePath = 0x7075;
inline constexpr std::uint16_t kExtraAes = 0x9901;

// Values in the 4- and 2-byte fields that say "the Zip64 extra field has it".
inline constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

// General-purpose flag bits.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;
inline constexpr std::uint16_t kFlagMaskedLocalHeader = 0x2000;

// Little-endian loads from and stores to a byte image. The caller makes sure
// the bytes are there.
constexpr std::uint16_t Load16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t Load32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint64_t Load64(const unsigned char* p) {
    return static_cast<std::uint64_t>(Load32(p)) |
           (static_cast<std::uint64_t>(Load32(p + 4)) << 32);
}

constexpr void Store16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

constexpr void Store32(unsigned char* p, std::uint32_t v) {
    Store16(p, static_cast<std::uint16_t>(v));
    Store16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

constexpr void Store64(unsigned char* p, std::uint64_t v) {
    Store32(p, static_cast<std::uint32_t>(v));
    Store32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace zipformat
