// One input of the span-records fuzz target, shared by the target and the
// test that replays its seeds: the bytes after an entry's data are measured
// as a data descriptor, and a central header with its extra field is
// rewritten for a new offset. Returns false when a promise is broken: a
// descriptor length other than 12, 16, 20 or 24, or a rewritten header that
// does not read back the new offset and its sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zip/ZipSpanRecords.h"

// Layout: 21 bytes of expectation (CRC, two 8-byte sizes, one flag byte), the
// bytes to measure (up to DescriptorLookahead), 8 bytes of new offset, a
// 46-byte central header image and its extra field (the rest).
inline bool FuzzSpanRecords(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t ExpectationSize = 21;
    if (size < ExpectationSize)
        return true;
    DescriptorExpectation expected;
    expected.crc32 = ReadLe32(data);
    expected.compressedSize = ReadLe64(data + 4);
    expected.uncompressedSize = ReadLe64(data + 12);
    expected.zip64 = (data[20] & 1) != 0;
    data += ExpectationSize;
    size -= ExpectationSize;

    const std::size_t measured = size < DescriptorLookahead ? size : DescriptorLookahead;
    const std::size_t length = DataDescriptorLength(data, measured, expected);
    if (length != 12 && length != 16 && length != 20 && length != 24)
        return false;
    data += measured;
    size -= measured;

    if (size < 8 + CentralFileHeader::Size)
        return true;
    const std::uint64_t newOffset = ReadLe64(data);
    const CentralFileHeader header = CentralFileHeader::Parse(data + 8);
    const std::string extra(reinterpret_cast<const char*>(data + 8 + CentralFileHeader::Size),
                            size - 8 - CentralFileHeader::Size);
    const SingleDiskCentral single = RewriteForSingleDisk(header, extra, newOffset);

    // What a reader makes of the rewritten header: the new offset, disk 0,
    // and the sizes the original header gave.
    ZipDirEntry before = ZipDirEntry::FromHeader(header);
    ApplyZip64Extra(before, reinterpret_cast<const unsigned char*>(extra.data()), extra.size());
    CentralFileHeader written = header;
    written.LocalHeaderOffset = single.localHeaderOffset;
    written.StartDisk = 0;
    ZipDirEntry after = ZipDirEntry::FromHeader(written);
    ApplyZip64Extra(after, reinterpret_cast<const unsigned char*>(single.extra.data()),
                    single.extra.size());
    return after.LocalHeaderOffset == newOffset && after.StartDisk == 0 &&
           after.CompressedSize == before.CompressedSize &&
           after.UncompressedSize == before.UncompressedSize;
}
