// The shared record layout against the component's record parsers: images
// written by the tests' one record writer (built on zipformat) must read back
// field by field through the component's own parsers and through the layout's
// field offsets, so a wrong offset or size in either shows here.
#include <gtest/gtest.h>

#include "tests/zipformat/record_writer.h"
#include "zip/ZipRecords.h"

namespace {

namespace zf = zipformat;

// Gives the parsers and load functions the unsigned byte pointer they take, leading into the
// string's own buffer, so the string must outlive it. Each test fills a record's fields with
// values that differ from one another, lets the writer turn them into bytes, and checks the size.
// It then reads fields back by fixed offset and, where a parser is used, through that as well.
// Comparing both with the value written shows which side is off when they disagree.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Distinct values in every field, so a field read from its neighbour's place differs.
recordwriter::CentralFields DistinctCentral() {
    recordwriter::CentralFields f;
    // These two are one byte each and share a 16-bit place in the record; the test later expects
    // them together as 0x0B3F.
    f.madeByVersion = 0x3F;
    f.madeByHost = 0x0B;
    f.versionNeeded = 0x0102;
    f.flags = 0x0304;
    f.method = 0x0506;
    f.modTime = 0x0708;
    f.modDate = 0x090A;
    f.crc32 = 0x11121314;
    f.compressedSize = 0x21222324;
    f.uncompressedSize = 0x31323334;
    f.startDisk = 0x4142;
    f.internalAttributes = 0x5152;
    f.externalAttributes = 0x61626364;
    f.localHeaderOffset = 0x71727374;
    // The three texts have different lengths, 3, 4 and 2, so that swapped length fields are
    // noticed too. Their letters differ so that their order in the image can be checked.
    f.name = "abc";
    f.extra = "dddd";
    f.comment = "ee";
    return f;
}

// Covers each fixed field of the central header in one table. The parser and the offsets are
// checked separately against the written value: if both had the same wrong offset, comparing them
// only with each other would pass.
TEST(ZipFormat, CentralHeaderReadsBackByParserAndOffsets) {
    const recordwriter::CentralFields f = DistinctCentral();
    const std::string image = recordwriter::CentralHeader(f);
    // This must stop the test when it fails: Parse and the load functions get a bare pointer
    // without a length and would read past the end of a short image.
    ASSERT_EQ(image.size(), zf::kCentralHeaderSize + 3 + 4 + 2);
    const CentralFileHeader h = CentralFileHeader::Parse(Bytes(image));
    const unsigned char* p = Bytes(image);
    // All values are widened to 64 bits so that fields of 8, 16 and 32 bits fit into one table.
    struct Field {
        const char* name;
        std::uint64_t parsed;
        std::uint64_t atOffset;
        std::uint64_t written;
    };
    // The "made by" row joins what the parser splits. The version is the low byte and the host the
    // high one: 0x3F | 0x0B << 8 = 0x0B3F, which is also what a 16-bit load at that offset must
    // give.
    const Field fields[] = {
        {"signature", h.Signature, zf::Load32(p + zf::central::kSignature),
         zf::kCentralHeaderSignature},
        {"made by", std::uint64_t{h.MadeByVersion} | (std::uint64_t{h.MadeByHost} << 8),
         zf::Load16(p + zf::central::kVersionMadeBy), 0x0B3Fu},
        {"needed", h.NeededVersion, zf::Load16(p + zf::central::kVersionNeeded), f.versionNeeded},
        {"flags", h.Flags, zf::Load16(p + zf::central::kFlags), f.flags},
        {"method", h.Method, zf::Load16(p + zf::central::kMethod), f.method},
        {"time", h.ModTime, zf::Load16(p + zf::central::kModTime), f.modTime},
        {"date", h.ModDate, zf::Load16(p + zf::central::kModDate), f.modDate},
        {"crc", h.Crc32, zf::Load32(p + zf::central::kCrc32), f.crc32},
        {"packed", h.CompressedSize, zf::Load32(p + zf::central::kCompressedSize),
         f.compressedSize},
        {"size", h.UncompressedSize, zf::Load32(p + zf::central::kUncompressedSize),
         f.uncompressedSize},
        {"name length", h.NameLength, zf::Load16(p + zf::central::kNameLength), 3},
        {"extra length", h.ExtraLength, zf::Load16(p + zf::central::kExtraLength), 4},
        {"comment length", h.CommentLength, zf::Load16(p + zf::central::kCommentLength), 2},
        {"disk", h.StartDisk, zf::Load16(p + zf::central::kStartDisk), f.startDisk},
        {"internal", h.InternalAttributes, zf::Load16(p + zf::central::kInternalAttributes),
         f.internalAttributes},
        {"external", h.ExternalAttributes, zf::Load32(p + zf::central::kExternalAttributes),
         f.externalAttributes},
        {"offset", h.LocalHeaderOffset, zf::Load32(p + zf::central::kLocalHeaderOffset),
         f.localHeaderOffset},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.parsed, field.written);
        EXPECT_EQ(field.atOffset, field.written);
    }
    // The variable parts follow the fixed part without gaps, in the order name, extra field,
    // comment. Readers step from one record to the next by the sum of the three lengths, so this
    // order and the lack of padding matter.
    EXPECT_EQ(image.substr(zf::kCentralHeaderSize), "abcddddee");
}

// Only the offsets are checked here; no parser takes part. Nearly all values have bytes that
// differ from each other, so a load in the wrong byte order shows as well: 0x0102 would come back
// as 0x0201.
TEST(ZipFormat, LocalHeaderFieldsSitAtTheirOffsets) {
    recordwriter::LocalFields f;
    f.versionNeeded = 0x0102;
    f.flags = 0x0304;
    f.method = 0x0506;
    f.modTime = 0x0708;
    f.modDate = 0x090A;
    f.crc32 = 0x11121314;
    f.compressedSize = 0x21222324;
    f.uncompressedSize = 0x31323334;
    f.name = "name";
    f.extra = "xy";
    const std::string image = recordwriter::LocalHeader(f);
    // The name has 4 bytes and the extra field 2, different lengths again, so the two length
    // checks at the end cannot pass with the fields swapped.
    ASSERT_EQ(image.size(), zf::kLocalHeaderSize + 4 + 2);
    const unsigned char* p = Bytes(image);
    EXPECT_EQ(zf::Load32(p + zf::local::kSignature), zf::kLocalHeaderSignature);
    EXPECT_EQ(zf::Load16(p + zf::local::kVersionNeeded), f.versionNeeded);
    EXPECT_EQ(zf::Load16(p + zf::local::kFlags), f.flags);
    EXPECT_EQ(zf::Load16(p + zf::local::kMethod), f.method);
    EXPECT_EQ(zf::Load16(p + zf::local::kModTime), f.modTime);
    EXPECT_EQ(zf::Load16(p + zf::local::kModDate), f.modDate);
    EXPECT_EQ(zf::Load32(p + zf::local::kCrc32), f.crc32);
    EXPECT_EQ(zf::Load32(p + zf::local::kCompressedSize), f.compressedSize);
    EXPECT_EQ(zf::Load32(p + zf::local::kUncompressedSize), f.uncompressedSize);
    EXPECT_EQ(zf::Load16(p + zf::local::kNameLength), 4u);
    EXPECT_EQ(zf::Load16(p + zf::local::kExtraLength), 2u);
}

// Checks the plain end record first, then the Zip64 end record and its locator, which are written
// into one buffer and read from there.
TEST(ZipFormat, EndRecordsReadBackByParserAndOffsets) {
    recordwriter::EndFields e;
    e.thisDisk = 0x0102;
    e.centralDirDisk = 0x0304;
    e.entriesOnThisDisk = 0x0506;
    e.totalEntries = 0x0708;
    e.centralDirSize = 0x11121314;
    e.centralDirStart = 0x21222324;
    e.comment = "note";
    const std::string end = recordwriter::EndRecord(e);
    ASSERT_EQ(end.size(), zf::kEndRecordSize + 4);
    // Parse reads the fixed part only. It reports the comment's length, here 4 for "note", and the
    // text itself lies behind the record.
    const EndOfCentralDirRecord r = EndOfCentralDirRecord::Parse(Bytes(end));
    EXPECT_EQ(r.Signature, zf::kEndRecordSignature);
    EXPECT_EQ(r.ThisDisk, e.thisDisk);
    EXPECT_EQ(r.CentralDirDisk, e.centralDirDisk);
    EXPECT_EQ(r.EntriesOnThisDisk, e.entriesOnThisDisk);
    EXPECT_EQ(r.TotalEntries, e.totalEntries);
    EXPECT_EQ(r.CentralDirSize, e.centralDirSize);
    EXPECT_EQ(r.CentralDirStart, e.centralDirStart);
    EXPECT_EQ(r.CommentLength, 4u);
    const unsigned char* p = Bytes(end);
    EXPECT_EQ(zf::Load16(p + zf::endrec::kTotalEntries), e.totalEntries);
    EXPECT_EQ(zf::Load32(p + zf::endrec::kDirectorySize), e.centralDirSize);
    EXPECT_EQ(zf::Load32(p + zf::endrec::kDirectoryOffset), e.centralDirStart);
    EXPECT_EQ(zf::Load16(p + zf::endrec::kCommentLength), 4u);

    // The last four values use all eight bytes, so a field cut to 32 bits is noticed: totalEntries
    // would shrink from 0x2122232425262728 to 0x25262728. The two disk numbers are 32 bits wide
    // here, against 16 in the plain record.
    recordwriter::Zip64EndFields w;
    w.thisDisk = 0x01020304;
    w.centralDirDisk = 0x05060708;
    w.entriesOnThisDisk = 0x1112131415161718;
    w.totalEntries = 0x2122232425262728;
    w.centralDirSize = 0x3132333435363738;
    w.centralDirStart = 0x4142434445464748;
    // The locator follows its record directly, as in a real archive. Its arguments, 7, the 64-bit
    // offset and 9, come back below as RecordDisk, RecordOffset and TotalDisks.
    const std::string tail =
        recordwriter::Zip64EndRecord(w) + recordwriter::Zip64Locator(7, 0x5152535455565758, 9);
    ASSERT_EQ(tail.size(), zf::kZip64EndRecordSize + zf::kZip64LocatorSize);
    const Zip64EndOfCentralDirRecord z = Zip64EndOfCentralDirRecord::Parse(Bytes(tail));
    EXPECT_EQ(z.Signature, zf::kZip64EndRecordSignature);
    // The size field counts neither the signature nor itself, so it is smaller than the record: in
    // the ZIP standard 56 - 4 - 8 = 44. Writing the full size here would send a reader 12 bytes
    // too far.
    EXPECT_EQ(z.RecordSize, zf::kZip64EndRecordSize - zf::kZip64EndRecordSizeFieldBase);
    EXPECT_EQ(z.ThisDisk, w.thisDisk);
    EXPECT_EQ(z.CentralDirDisk, w.centralDirDisk);
    EXPECT_EQ(z.EntriesOnThisDisk, w.entriesOnThisDisk);
    EXPECT_EQ(z.TotalEntries, w.totalEntries);
    EXPECT_EQ(z.CentralDirSize, w.centralDirSize);
    EXPECT_EQ(z.CentralDirStart, w.centralDirStart);
    const unsigned char* q = Bytes(tail);
    EXPECT_EQ(zf::Load64(q + zf::zip64end::kTotalEntries), w.totalEntries);
    EXPECT_EQ(zf::Load64(q + zf::zip64end::kDirectoryOffset), w.centralDirStart);
    // The locator has no position of its own in the buffer; it is found by skipping the record's
    // fixed size. A wrong record size would therefore show here as a wrong signature.
    const Zip64Locator l = Zip64Locator::Parse(q + zf::kZip64EndRecordSize);
    EXPECT_EQ(l.Signature, zf::kZip64LocatorSignature);
    EXPECT_EQ(l.RecordDisk, 7u);
    EXPECT_EQ(l.RecordOffset, 0x5152535455565758u);
    EXPECT_EQ(l.TotalDisks, 9u);
    EXPECT_EQ(zf::Load64(q + zf::kZip64EndRecordSize + zf::locator::kRecordOffset),
              0x5152535455565758u);
}

}  // namespace
