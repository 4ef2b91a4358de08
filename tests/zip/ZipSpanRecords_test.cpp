// The records the rejoin recognises or rewrites: data descriptors of every
// length, the Zip64 extra field of a central header given a new offset, and
// the end records of the single-disk copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zip/zip_image.h"
#include "zip/ZipSpanRecords.h"

namespace {

using zipimage::Put16;
using zipimage::Put32;
using zipimage::Put64;

// The pointer leads into the string's own buffer, so the string has to outlive it and stay
// unchanged meanwhile. The callers below therefore pass named strings, not temporaries.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A descriptor of `length` bytes for the given values, then `next`.
std::string Descriptor(std::size_t length, std::uint32_t crc, std::uint64_t size,
                       const std::string& next) {
    // The length is split into two flags. A CRC and two 4-byte sizes make 12 bytes, the signature
    // adds 4 for 16; with two 8-byte sizes the forms are 20 and 24. Both sizes get the same value.
    const std::string out =
        recordwriter::DataDescriptor(crc, size, size, length == 16 || length == 24, length >= 20);
    // The cut holds the buffer to the lookahead length. With an empty `next` the buffer ends
    // exactly where the descriptor does.
    return (out + next).substr(0, DescriptorLookahead);
}

// What can follow a descriptor: another entry's local header or, after the last entry, the central
// directory. The filler only lengthens the buffer behind the four signature bytes.
const std::string LocalNext = std::string("PK\x03\x04", 4) + std::string(30, 'h');
const std::string CentralNext = std::string("PK\x01\x02", 4) + std::string(30, 'h');

// Each row builds a descriptor of known length and expects that length back. `zip64` is passed on
// only as a hint and has no part in building the bytes, so a row can contradict it on purpose.
TEST(DataDescriptorLength, EveryFormIsRecognised) {
    struct Row {
        const char* name;
        std::size_t length;
        std::uint32_t crc;
        std::uint64_t size;
        bool zip64;
        std::string next;
    };
    // Two rows show how the forms are told apart. An empty 24-byte descriptor also matches as 16
    // bytes, since all its values are zero, but no header begins at byte 16. A CRC equal to the
    // signature, unsigned, holds signature, 77, 77; read as a signed form, 77 would be the CRC,
    // which disagrees with the expected one.
    const std::vector<Row> rows = {
        {"16, local next", 16, 0xCAFEBABE, 1000, false, LocalNext},
        {"12, central next", 12, 0xCAFEBABE, 1000, false, CentralNext},
        {"24, Zip64 entry", 24, 0xCAFEBABE, 1000, true, LocalNext},
        {"20, Zip64 entry", 20, 0xCAFEBABE, 1000, true, CentralNext},
        // The writer's hint is wrong: the fields and the next header decide.
        {"16 although Zip64 hinted", 16, 0xCAFEBABE, 1000, true, LocalNext},
        {"24 without a hint", 24, 0xCAFEBABE, 1000, false, LocalNext},
        {"20 without a hint", 20, 0xCAFEBABE, 5'000'000'000, false, LocalNext},
        // Empty entries: a 4-byte and an 8-byte reading both agree; only the
        // header after them tells them apart.
        {"empty, 16", 16, 0, 0, false, LocalNext},
        {"empty, 24", 24, 0, 0, false, LocalNext},
        {"empty, 12", 12, 0, 0, true, CentralNext},
        {"empty, 20", 20, 0, 0, false, CentralNext},
        // A CRC that equals the descriptor signature, without the signature.
        {"crc looks like a signature", 12, zipformat::kDataDescriptorSignature, 77, false,
         LocalNext},
        {"crc looks like a signature, signed", 16, zipformat::kDataDescriptorSignature, 77, false,
         LocalNext},
        // The set ends right after the descriptor.
        {"16 at the end of the set", 16, 0x1234, 9, false, ""},
        {"20 at the end of the set", 20, 0x1234, 9, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bytes = Descriptor(row.length, row.crc, row.size, row.next);
        DescriptorExpectation expected;
        expected.crc32 = row.crc;
        expected.compressedSize = row.size;
        expected.uncompressedSize = row.size;
        expected.zip64 = row.zip64;
        // The size passed is the real buffer length; in the rows without a next header it is just
        // 16 or 20 bytes, so the matching fields alone must settle the form.
        EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), row.length);
    }
}

// The descriptors here carry CRC 99 and sizes 98 while 1 and 2 are expected, so no form can match
// by its fields and the weaker clues are tested one after the other.
TEST(DataDescriptorLength, DisagreeingFieldsFallBackToTheNextHeaderThenTheSignature) {
    DescriptorExpectation expected;
    expected.crc32 = 1;
    expected.compressedSize = expected.uncompressedSize = 2;
    // Fields that match nothing: the form after which a header begins.
    std::string bytes = Descriptor(12, 99, 98, LocalNext);
    EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), 12u);
    bytes = Descriptor(24, 99, 98, LocalNext);
    EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), 24u);
    // No header after any form: the signature and the hint decide.
    const std::string noise(DescriptorLookahead, 'n');
    // The buffer is filled with 'n', so no header signature appears behind any form. The
    // descriptor's own signature and a false hint give 4 + 4 + 2 * 4 = 16.
    bytes = Descriptor(16, 99, 98, noise);
    EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), 16u);
    // The same bytes now count as 24: without matching fields or a header, the hint alone picks
    // the 8-byte sizes. It stays set for the last case, where the missing signature leaves 20
    // although 12 bytes were built.
    expected.zip64 = true;
    EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), 24u);
    bytes = Descriptor(12, 99, 98, noise);
    EXPECT_EQ(DataDescriptorLength(Bytes(bytes), bytes.size(), expected), 20u);
}

// A central header with the given 32-bit fields; the rest does not matter here.
CentralFileHeader Header(std::uint32_t compressed, std::uint32_t uncompressed, std::uint32_t offset,
                         std::uint16_t disk) {
    CentralFileHeader h;
    h.Signature = ZipSignature::CentralFile;
    h.CompressedSize = compressed;
    h.UncompressedSize = uncompressed;
    h.LocalHeaderOffset = offset;
    h.StartDisk = disk;
    return h;
}

// An extra field is a 16-bit id, a 16-bit length of the data alone, then the data. Five data bytes
// thus give nine bytes in all.
std::string Field(std::uint16_t id, const std::string& data) {
    std::string out;
    Put16(out, id);
    Put16(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

// A Zip64 field holding only an offset and a disk number.
std::string OffsetAndDisk(std::uint64_t offset, std::uint32_t disk) {
    // The order is fixed by the format: offset before disk number, 8 and 4 bytes. The two sizes
    // that would come first are left out, which is valid only for a header whose sizes are not
    // marked.
    std::string data;
    Put64(data, offset);
    Put32(data, disk);
    return Field(1, data);
}

// A Zip64 field holds values only for the header fields that carry a marker, so changing the
// offset can add, extend, shrink or remove the field. The rows cover each of these, and a rebuilt
// field is expected in front of the other extra data.
TEST(RewriteForSingleDisk, OffsetsMoveIntoTheZip64FieldOnlyWhenTheyMust) {
    const std::uint32_t M32 = 0xFFFFFFFF;
    // This field has another id than Zip64's 1 and must come through byte for byte. Its data has
    // no zero byte, because the conversion from a literal would stop there.
    const std::string other = Field(0x5455, "\x01\x02\x03\x04\x05");
    struct Row {
        const char* name;
        CentralFileHeader header;
        std::string extra;
        std::uint64_t newOffset;
        std::uint32_t offsetField;
        std::string expectedExtra;
    };
    const std::vector<Row> rows = {
        {"small set, no Zip64: unchanged", Header(10, 20, 1234, 3), other, 99, 99, other},
        {"sizes in Zip64, offset fits: unchanged", Header(M32, M32, 4, 2),
         zipimage::Zip64Extra({5'000'000'000, 4'900'000'000}) + other, 77, 77,
         zipimage::Zip64Extra({5'000'000'000, 4'900'000'000}) + other},
        {"offset beyond 4 GiB gets a Zip64 field", Header(10, 20, 4, 1), other, 6'000'000'000, M32,
         zipimage::Zip64Extra({6'000'000'000}) + other},
        {"offset joins the sizes", Header(M32, M32, 4, 1),
         other + zipimage::Zip64Extra({5'000'000'000, 4'900'000'000}), 9'000'000'000, M32,
         zipimage::Zip64Extra({5'000'000'000, 4'900'000'000, 9'000'000'000}) + other},
        {"marked offset and disk that now fit leave the field", Header(10, 20, M32, 0xFFFF),
         OffsetAndDisk(123, 7) + other, 500, 500, other},
        {"a marked size keeps its value, the offset leaves", Header(M32, 20, M32, 0),
         zipimage::Zip64Extra({5'000'000'000, 42}), 64, 64, zipimage::Zip64Extra({5'000'000'000})},
        {"a broken tail stays as it was", Header(10, 20, 4, 0), std::string("\x01\x02\x30", 3),
         5'000'000'000, M32,
         zipimage::Zip64Extra({5'000'000'000}) + std::string("\x01\x02\x30", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SingleDiskCentral result = RewriteForSingleDisk(row.header, row.extra, row.newOffset);
        EXPECT_EQ(result.localHeaderOffset, row.offsetField);
        EXPECT_EQ(result.extra, row.expectedExtra);
        // What a reader makes of the rewritten header: the new offset, the old sizes.
        CentralFileHeader written = row.header;
        written.LocalHeaderOffset = result.localHeaderOffset;
        // The copy is a single disk. Zero is also no marker, so the reader looks for no disk
        // number in the Zip64 field.
        written.StartDisk = 0;
        ZipDirEntry read = ZipDirEntry::FromHeader(written);
        // The reader learns from the markers which values the field holds. In the row where the
        // offset joins the sizes, it has to skip two sizes to find 9,000,000,000 in third place.
        ApplyZip64Extra(read, Bytes(result.extra), result.extra.size());
        EXPECT_EQ(read.LocalHeaderOffset, row.newOffset);
        // Matters only for rows with a marked compressed size: their marker stays in the header,
        // so the field with the real size must still exist.
        EXPECT_TRUE(HasZip64Extra(result.extra) || row.header.CompressedSize != M32);
    }
}

// Three entries, 200 bytes and start 1000 all fit the classic end record, so it carries the plain
// values, and both entry counts agree because there is one disk.
TEST(CopyEndRecords, MarkersOnlyWhereTheValuesDoNotFit) {
    CopyDirectory small;
    small.entries = 3;
    small.size = 200;
    small.start = 1000;
    EXPECT_FALSE(NeedsZip64End(small));
    EndOfCentralDirRecord r = CopyEndRecord(small, 7);
    EXPECT_EQ(r.ThisDisk, 0);
    EXPECT_EQ(r.CentralDirDisk, 0);
    EXPECT_EQ(r.EntriesOnThisDisk, 3);
    EXPECT_EQ(r.TotalEntries, 3);
    EXPECT_EQ(r.CentralDirSize, 200u);
    EXPECT_EQ(r.CentralDirStart, 1000u);
    EXPECT_EQ(r.CommentLength, 7);

    // 70000 entries exceed 16 bits and a start of 5,000,000,000 exceeds 32 bits. The size of 200
    // is taken over from the small case, to show that a value that fits keeps its number beside
    // the markers.
    CopyDirectory large = small;
    large.entries = 70000;
    large.start = 5'000'000'000;
    EXPECT_TRUE(NeedsZip64End(large));
    r = CopyEndRecord(large, 0);
    EXPECT_EQ(r.TotalEntries, 0xFFFF);
    EXPECT_EQ(r.EntriesOnThisDisk, 0xFFFF);
    EXPECT_EQ(r.CentralDirSize, 200u);
    EXPECT_EQ(r.CentralDirStart, 0xFFFFFFFFu);

    // The second argument is where the Zip64 record will stand: directly after the directory,
    // 5,000,000,000 + 200. The locator has to repeat this position.
    const std::string images = Zip64EndImages(large, 5'000'000'200);
    EXPECT_EQ(images, zipimage::Zip64Tail(70000, 200, 5'000'000'000, 5'000'000'200));
    const auto record = Zip64EndOfCentralDirRecord::Parse(Bytes(images));
    EXPECT_EQ(record.TotalEntries, 70000u);
    // The locator follows the record without a gap, so it is parsed at the record's fixed size.
    const auto locator = Zip64Locator::Parse(Bytes(images) + Zip64EndOfCentralDirRecord::Size);
    EXPECT_EQ(locator.RecordOffset, 5'000'000'200u);
    EXPECT_EQ(locator.TotalDisks, 1u);
}

}  // namespace
