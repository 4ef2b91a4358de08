// Data descriptors, central Zip64 fields and end records of the rejoin:
// see ZipSpanRecords.h.
#include "zip/ZipSpanRecords.h"

#include <array>

namespace {

// Measures data descriptors, rewrites central extra fields and builds the end records of a
// rejoined archive. A descriptor's length is found by trying four layouts against the directory's
// values and the signature that follows. A central header's extra field is split around its Zip64
// field, which is then rebuilt for the new offset. A CopyDirectory becomes the end records;
// CopyEndRecord and NeedsZip64End test the same limits, so a marker appears there exactly when
// NeedsZip64End is true. No state is kept between calls.
constexpr std::uint16_t Zip64ExtraId = zipformat::kExtraZip64;
// A value equal to a marker cannot go into the narrow field, because it would read as a reference
// to the Zip64 data. Hence the comparisons below use >=, not >.
constexpr std::uint32_t Marker32 = zipformat::kZip64Marker32;
constexpr std::uint16_t Marker16 = zipformat::kZip64Marker16;
// The Zip64 end record after its first 12 bytes, as its size field counts it.
constexpr std::size_t Zip64RecordTail =
    zipformat::kZip64EndRecordSize - zipformat::kZip64EndRecordSizeFieldBase;

struct DescriptorForm {
    std::size_t length;
    bool signature;
    bool wideSizes;
};

constexpr std::size_t SignatureSize = zipformat::kDataDescriptorSignatureSize;
// The number in each name is the length in bytes: 16 is a 4-byte signature, a CRC and two 4-byte
// sizes.
constexpr DescriptorForm Form16{zipformat::kDataDescriptorSize + SignatureSize, true, false};
constexpr DescriptorForm Form12{zipformat::kDataDescriptorSize, false, false};
constexpr DescriptorForm Form24{zipformat::kZip64DataDescriptorSize + SignatureSize, true, true};
constexpr DescriptorForm Form20{zipformat::kZip64DataDescriptorSize, false, true};

// Writes the low byte first whatever the host's byte order. The wider writers pass on the low half
// before the high half, so 0x12345678 comes out as 78 56 34 12.
void PutLe16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutLe32(std::string& out, std::uint32_t v) {
    PutLe16(out, static_cast<std::uint16_t>(v));
    PutLe16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutLe64(std::string& out, std::uint64_t v) {
    PutLe32(out, static_cast<std::uint32_t>(v));
    PutLe32(out, static_cast<std::uint32_t>(v >> 32));
}

bool SignatureAt(const unsigned char* bytes, std::size_t available, std::size_t at,
                 std::uint32_t signature) {
    return at + 4 <= available && ReadLe32(bytes + at) == signature;
}

// A local or central header follows, or the look ahead ended with the set.
bool HeaderFollows(const unsigned char* bytes, std::size_t available, std::size_t at) {
    // Too few bytes are left for a signature. This is accepted only when the look ahead itself
    // came up short: 16 bytes available and a 16-byte form means the data ended there. A full look
    // ahead of 28 bytes still has 4 after the longest form.
    if (at + 4 > available)
        return at <= available && available < DescriptorLookahead;
    const std::uint32_t next = ReadLe32(bytes + at);
    return next == ZipSignature::LocalFile || next == ZipSignature::CentralFile;
}

// Reads without a bounds check, so Fits must have passed for the same form first.
bool FieldsAgree(const unsigned char* bytes, const DescriptorForm& form,
                 const DescriptorExpectation& expected) {
    namespace field = zipformat::descriptor;
    const unsigned char* p = bytes + (form.signature ? SignatureSize : 0);
    if (ReadLe32(p + field::kCrc32) != expected.crc32)
        return false;
    if (form.wideSizes)
        return ReadLe64(p + field::kCompressedSize) == expected.compressedSize &&
               ReadLe64(p + field::kUncompressedSize64) == expected.uncompressedSize;
    // The 4-byte values are compared with the full 64-bit expectation, so an entry of 4 GiB or
    // more cannot agree with a narrow form.
    return ReadLe32(p + field::kCompressedSize) == expected.compressedSize &&
           ReadLe32(p + field::kUncompressedSize32) == expected.uncompressedSize;
}

bool Fits(const unsigned char* bytes, std::size_t available, const DescriptorForm& form) {
    return form.length <= available &&
           (!form.signature || SignatureAt(bytes, available, 0, ZipSignature::DataDescriptor));
}

// The extra field split around its first Zip64 field.
struct ExtraParts {
    // A second Zip64 field also lands here, unchanged.
    std::string others;  // every other field, and any tail that is not a whole field
    // Points into the string given to SplitExtra, which must outlive this struct. A Zip64 field
    // with no data still gives a non-null pointer, with size 0.
    const unsigned char* zip64 = nullptr;
    std::size_t zip64Size = 0;
};

ExtraParts SplitExtra(const std::string& extra) {
    ExtraParts parts;
    const auto* bytes = reinterpret_cast<const unsigned char*>(extra.data());
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = ReadLe16(bytes + at);
        const std::size_t size = ReadLe16(bytes + at + 2);
        // A size that runs past the end stops the walk, and the rest is kept as it stands. With 14
        // bytes holding one 12-byte field, the loop ends at 12 and the 2 stray bytes go to
        // `others`.
        if (at + 4 + size > extra.size())
            break;
        if (id == Zip64ExtraId && !parts.zip64) {
            parts.zip64 = bytes + at + 4;
            parts.zip64Size = size;
        } else {
            parts.others.append(extra, at, 4 + size);
        }
        at += 4 + size;
    }
    parts.others.append(extra, at, std::string::npos);
    return parts;
}

}  // namespace

std::size_t DataDescriptorLength(const unsigned char* bytes, std::size_t available,
                                 const DescriptorExpectation& expected) {
    const std::array<DescriptorForm, 4> forms = expected.zip64
                                                    ? std::array{Form24, Form20, Form16, Form12}
                                                    : std::array{Form16, Form12, Form24, Form20};
    // Neither test is enough alone. For an empty entry with a signed 24-byte descriptor, all sizes
    // are 0 and the 16-byte form agrees too; only the zeros at offset 16, where a header signature
    // should be, rule it out.
    for (const DescriptorForm& form : forms)
        if (Fits(bytes, available, form) && FieldsAgree(bytes, form, expected) &&
            HeaderFollows(bytes, available, form.length))
            return form.length;
    // Accepts a descriptor whose values differ from the directory's, provided a header follows it.
    for (const DescriptorForm& form : forms)
        if (Fits(bytes, available, form) && HeaderFollows(bytes, available, form.length))
            return form.length;
    // A guess from the signature and the expected width alone. It can exceed `available`, since
    // nothing was found to fit.
    const bool signature = SignatureAt(bytes, available, 0, ZipSignature::DataDescriptor);
    if (expected.zip64)
        return signature ? Form24.length : Form20.length;
    return signature ? Form16.length : Form12.length;
}

bool HasZip64Extra(const std::string& extra) {
    return SplitExtra(extra).zip64 != nullptr;
}

SingleDiskCentral RewriteForSingleDisk(const CentralFileHeader& header, const std::string& extra,
                                       std::uint64_t newOffset) {
    const bool offsetWasMarked = header.LocalHeaderOffset == Marker32;
    const bool diskWasMarked = header.StartDisk == Marker16;
    const bool offsetMarked = newOffset >= Marker32;
    SingleDiskCentral result;
    result.localHeaderOffset = offsetMarked ? Marker32 : static_cast<std::uint32_t>(newOffset);
    // Without an old or new marker for the offset, or an old one for the disk, a Zip64 field can
    // only concern the sizes and stays valid.
    if (!offsetWasMarked && !diskWasMarked && !offsetMarked) {
        result.extra = extra;
        return result;
    }

    // The sizes the header marks keep their Zip64 values; the offset is
    // there only when it needs to be, the disk never (the copy is disk 0).
    ZipDirEntry sizes = ZipDirEntry::FromHeader(header);
    const ExtraParts parts = SplitExtra(extra);
    if (parts.zip64) {
        // ApplyZip64Extra is given a complete field, so the 4-byte id and length that SplitExtra
        // left out are put back in front of the data.
        std::string block(4, '\0');
        block.append(reinterpret_cast<const char*>(parts.zip64), parts.zip64Size);
        WriteLe16(reinterpret_cast<unsigned char*>(block.data()), Zip64ExtraId);
        WriteLe16(reinterpret_cast<unsigned char*>(block.data()) + 2,
                  static_cast<std::uint16_t>(parts.zip64Size));
        ApplyZip64Extra(sizes, reinterpret_cast<const unsigned char*>(block.data()), block.size());
    }
    // Zip64 values carry no tags; a reader assigns them by the marked header fields in this fixed
    // order: uncompressed size, compressed size, offset. If both sizes and the offset were marked
    // and the new offset is 1000, the 24 bytes of values shrink to 16.
    std::string values;
    if (header.UncompressedSize == Marker32)
        PutLe64(values, sizes.UncompressedSize);
    if (header.CompressedSize == Marker32)
        PutLe64(values, sizes.CompressedSize);
    if (offsetMarked)
        PutLe64(values, newOffset);
    // With nothing left to hold, the Zip64 field is dropped altogether.
    if (!values.empty()) {
        PutLe16(result.extra, Zip64ExtraId);
        PutLe16(result.extra, static_cast<std::uint16_t>(values.size()));
        result.extra += values;
    }
    result.extra += parts.others;
    return result;
}

bool NeedsZip64End(const CopyDirectory& directory) {
    return directory.entries >= Marker16 || directory.size >= Marker32 ||
           directory.start >= Marker32;
}

// The parts must lie in this order without gaps. `recordOffset` is the position of the first byte
// returned here, which the locator points back to.
std::string Zip64EndImages(const CopyDirectory& directory, std::uint64_t recordOffset) {
    std::string out;
    PutLe32(out, ZipSignature::Zip64EndOfCentralDir);
    // The size field leaves out the signature and itself: 56 - 12 = 44.
    PutLe64(out, Zip64RecordTail);
    PutLe16(out, directory.madeBy);
    PutLe16(out, directory.needed);
    PutLe32(out, 0);  // this disk
    PutLe32(out, 0);  // disk of the directory
    PutLe64(out, directory.entries);
    PutLe64(out, directory.entries);
    PutLe64(out, directory.size);
    PutLe64(out, directory.start);
    PutLe32(out, ZipSignature::Zip64Locator);
    PutLe32(out, 0);  // disk of the Zip64 end record
    PutLe64(out, recordOffset);
    PutLe32(out, 1);  // disks in all
    return out;
}

EndOfCentralDirRecord CopyEndRecord(const CopyDirectory& directory, std::uint16_t commentLength) {
    EndOfCentralDirRecord record;
    record.Signature = ZipSignature::EndOfCentralDir;
    record.ThisDisk = 0;
    record.CentralDirDisk = 0;
    // 65534 entries are stored as they are; 65535 is already the marker and needs the Zip64
    // record.
    const std::uint16_t entries =
        directory.entries >= Marker16 ? Marker16 : static_cast<std::uint16_t>(directory.entries);
    // The copy is one disk: all entries are on it, as its readers expect.
    record.EntriesOnThisDisk = entries;
    record.TotalEntries = entries;
    record.CentralDirSize =
        directory.size >= Marker32 ? Marker32 : static_cast<std::uint32_t>(directory.size);
    record.CentralDirStart =
        directory.start >= Marker32 ? Marker32 : static_cast<std::uint32_t>(directory.start);
    record.CommentLength = commentLength;
    return record;
}
