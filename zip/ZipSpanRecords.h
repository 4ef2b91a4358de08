// The records the rejoin of a multi-disk set has to recognise or rewrite:
// data descriptors of every length writers use, the Zip64 extra field of a
// central header that gets a new local header offset, and the Zip64 end
// records of the single-disk copy. Plain functions over byte images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zip/ZipRecords.h"

// What the central directory says about an entry whose local header has
// flag bit 3, so that its data descriptor can be told apart from what follows.
struct DescriptorExpectation {
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    // The local header carries a Zip64 extra field, so the descriptor's
    // sizes are most likely 8 bytes each.
    bool zip64 = false;
};

// A descriptor has 12, 16, 20 or 24 bytes (with or without its signature,
// with 4- or 8-byte sizes); the rejoin looks this far ahead to see it and the
// signature of the record after it.
inline constexpr std::size_t DescriptorLookahead =
    zipformat::kZip64DataDescriptorSize + zipformat::kDataDescriptorSignatureSize + 4;
inline constexpr std::size_t ShortestDescriptor = zipformat::kDataDescriptorSize;

// The length of the data descriptor at the start of `bytes` (`available`
// bytes, up to DescriptorLookahead of them). A form whose fields agree with
// `expected` and after which a local or central header begins wins, the
// likely forms first; then a form after which such a header begins; failing
// both, the likely form as its signature shows.
std::size_t DataDescriptorLength(const unsigned char* bytes, std::size_t available,
                                 const DescriptorExpectation& expected);

// True when `extra` holds a Zip64 extra field (id 0x0001).
bool HasZip64Extra(const std::string& extra);

// A central header as the single-disk copy has it.
struct SingleDiskCentral {
    std::uint32_t localHeaderOffset = 0;  // the 32-bit field: the offset or the Zip64 marker
    std::string extra;                    // the extra field, its Zip64 field rewritten if needed
};

// Rewrites the offset and disk of a central header for the copy: disk 0,
// and `newOffset` in the 32-bit field, or in its Zip64 extra field when it
// does not fit there (the field is added when the header has none). An
// extra field that needs no change is returned as it was, byte for byte.
SingleDiskCentral RewriteForSingleDisk(const CentralFileHeader& header, const std::string& extra,
                                       std::uint64_t newOffset);

// Where the directory of the single-disk copy lies.
struct CopyDirectory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t start = 0;
    std::uint16_t madeBy = 45;  // version made by and needed of the Zip64 record
    std::uint16_t needed = 45;
};

// True when the copy's end record cannot hold the directory's place itself.
bool NeedsZip64End(const CopyDirectory& directory);

// The Zip64 end record (56 bytes) followed by its locator (20 bytes), for
// a Zip64 end record written at `recordOffset` of the copy.
std::string Zip64EndImages(const CopyDirectory& directory, std::uint64_t recordOffset);

// The end record of the copy: disk 0, and the Zip64 markers in the fields
// whose value does not fit.
EndOfCentralDirRecord CopyEndRecord(const CopyDirectory& directory, std::uint16_t commentLength);
