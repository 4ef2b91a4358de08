// Reading and writing of the ZIP record images declared in ZipRecords.h.
#include "zip/ZipRecords.h"

#include <type_traits>

namespace {

// Reads the fields of a record image one after another, each as wide as the
// member it fills, so no field needs its offset spelt out.
class LeReader {
  public:
    explicit LeReader(const unsigned char* image) : at_(image) {}

    template <typename T>
    LeReader& operator()(T& field) {
        static_assert(std::is_unsigned_v<T>);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= std::uint64_t{at_[i]} << (8 * i);
        field = static_cast<T>(value);
        return Skip(sizeof(T));
    }
    LeReader& Skip(std::size_t count) {
        at_ += count;
        return *this;
    }

  private:
    const unsigned char* at_;
};

// The writing counterpart of LeReader, for the records the component writes.
class LeWriter {
  public:
    explicit LeWriter(unsigned char* image) : at_(image) {}

    template <typename T>
    LeWriter& operator()(T field) {
        static_assert(std::is_unsigned_v<T>);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            at_[i] = static_cast<unsigned char>(std::uint64_t{field} >> (8 * i));
        at_ += sizeof(T);
        return *this;
    }

  private:
    unsigned char* at_;
};

// The end record's fields in their order, for reading and for writing.
template <typename Io, typename Record>
void EndRecordFields(Io io, Record& r) {
    io(r.Signature)(r.ThisDisk)(r.CentralDirDisk)(r.EntriesOnThisDisk)(r.TotalEntries)(
        r.CentralDirSize)(r.CentralDirStart)(r.CommentLength);
}

}  // namespace

EndOfCentralDirRecord EndOfCentralDirRecord::Parse(const unsigned char* p) {
    EndOfCentralDirRecord r;
    EndRecordFields(LeReader(p), r);
    return r;
}

void EndOfCentralDirRecord::WriteImage(unsigned char* image) const {
    EndOfCentralDirRecord r = *this;
    r.Signature = ZipSignature::EndOfCentralDir;
    EndRecordFields(LeWriter(image), r);
}

CentralFileHeader CentralFileHeader::Parse(const unsigned char* p) {
    CentralFileHeader h;
    LeReader in(p);
    in(h.Signature)(h.MadeByVersion)(h.MadeByHost)(h.NeededVersion)(h.Flags)(h.Method)(h.ModTime)(
        h.ModDate)(h.Crc32)(h.CompressedSize)(h.UncompressedSize)(h.NameLength)(h.ExtraLength)(
        h.CommentLength)(h.StartDisk)(h.InternalAttributes)(h.ExternalAttributes)(
        h.LocalHeaderOffset);
    return h;
}

Zip64Locator Zip64Locator::Parse(const unsigned char* p) {
    Zip64Locator l;
    LeReader in(p);
    in(l.Signature)(l.RecordDisk)(l.RecordOffset)(l.TotalDisks);
    return l;
}

Zip64EndOfCentralDirRecord Zip64EndOfCentralDirRecord::Parse(const unsigned char* p) {
    Zip64EndOfCentralDirRecord r;
    // The two version fields after the record's size are not kept.
    LeReader in(p);
    in(r.Signature)(r.RecordSize)
        .Skip(4)(r.ThisDisk)(r.CentralDirDisk)(r.EntriesOnThisDisk)(r.TotalEntries)(
            r.CentralDirSize)(r.CentralDirStart);
    return r;
}

ZipDirEntry ZipDirEntry::FromHeader(const CentralFileHeader& h) {
    ZipDirEntry e;
    e.MadeByVersion = h.MadeByVersion;
    e.MadeByHost = h.MadeByHost;
    e.NeededVersion = h.NeededVersion;
    e.Flags = h.Flags;
    e.Method = h.Method;
    e.ModTime = h.ModTime;
    e.ModDate = h.ModDate;
    e.Crc32 = h.Crc32;
    e.CompressedSize = h.CompressedSize;
    e.UncompressedSize = h.UncompressedSize;
    e.NameLength = h.NameLength;
    e.ExtraLength = h.ExtraLength;
    e.CommentLength = h.CommentLength;
    e.StartDisk = h.StartDisk;
    e.InternalAttributes = h.InternalAttributes;
    e.ExternalAttributes = h.ExternalAttributes;
    e.LocalHeaderOffset = h.LocalHeaderOffset;
    return e;
}

namespace {

constexpr std::uint16_t Zip64ExtraId = zipformat::kExtraZip64;
constexpr std::uint32_t Marker32 = zipformat::kZip64Marker32;
constexpr std::uint16_t Marker16 = zipformat::kZip64Marker16;

// Takes the next 8-byte (or 4-byte) value of a Zip64 field when the field
// is present and long enough; otherwise leaves `target` as it is.
template <typename T>
void TakeValue(T& target, const unsigned char* data, std::size_t size, std::size_t& pos,
               std::size_t width) {
    if (pos + width > size) {
        pos = size;
        return;
    }
    target =
        width == 8 ? static_cast<T>(ReadLe64(data + pos)) : static_cast<T>(ReadLe32(data + pos));
    pos += width;
}

}  // namespace

void ApplyZip64Extra(ZipDirEntry& entry, const unsigned char* extra, std::size_t length) {
    std::size_t at = 0;
    while (at + 4 <= length) {
        const std::uint16_t id = ReadLe16(extra + at);
        const std::size_t size = ReadLe16(extra + at + 2);
        const unsigned char* data = extra + at + 4;
        if (at + 4 + size > length)
            return;
        if (id == Zip64ExtraId) {
            // The values appear in this order, each only when its field holds the marker.
            std::size_t pos = 0;
            if (entry.UncompressedSize == Marker32)
                TakeValue(entry.UncompressedSize, data, size, pos, 8);
            if (entry.CompressedSize == Marker32)
                TakeValue(entry.CompressedSize, data, size, pos, 8);
            if (entry.LocalHeaderOffset == Marker32)
                TakeValue(entry.LocalHeaderOffset, data, size, pos, 8);
            if (entry.StartDisk == Marker16)
                TakeValue(entry.StartDisk, data, size, pos, 4);
            return;
        }
        at += 4 + size;
    }
}
