// Decoding of the ZIP record images declared in ZipRecords.h.
#include "zip/ZipRecords.h"

EndOfCentralDirRecord EndOfCentralDirRecord::Parse(const unsigned char* p) {
    EndOfCentralDirRecord r;
    r.Signature = ReadLe32(p);
    r.ThisDisk = ReadLe16(p + 4);
    r.CentralDirDisk = ReadLe16(p + 6);
    r.EntriesOnThisDisk = ReadLe16(p + 8);
    r.TotalEntries = ReadLe16(p + 10);
    r.CentralDirSize = ReadLe32(p + 12);
    r.CentralDirStart = ReadLe32(p + 16);
    r.CommentLength = ReadLe16(p + 20);
    return r;
}

CentralFileHeader CentralFileHeader::Parse(const unsigned char* p) {
    CentralFileHeader h;
    h.Signature = ReadLe32(p);
    h.MadeByVersion = p[4];
    h.MadeByHost = p[5];
    h.NeededVersion = ReadLe16(p + 6);
    h.Flags = ReadLe16(p + 8);
    h.Method = ReadLe16(p + 10);
    h.ModTime = ReadLe16(p + 12);
    h.ModDate = ReadLe16(p + 14);
    h.Crc32 = ReadLe32(p + 16);
    h.CompressedSize = ReadLe32(p + 20);
    h.UncompressedSize = ReadLe32(p + 24);
    h.NameLength = ReadLe16(p + 28);
    h.ExtraLength = ReadLe16(p + 30);
    h.CommentLength = ReadLe16(p + 32);
    h.StartDisk = ReadLe16(p + 34);
    h.InternalAttributes = ReadLe16(p + 36);
    h.ExternalAttributes = ReadLe32(p + 38);
    h.LocalHeaderOffset = ReadLe32(p + 42);
    return h;
}

Zip64Locator Zip64Locator::Parse(const unsigned char* p) {
    Zip64Locator l;
    l.Signature = ReadLe32(p);
    l.RecordDisk = ReadLe32(p + 4);
    l.RecordOffset = ReadLe64(p + 8);
    l.TotalDisks = ReadLe32(p + 16);
    return l;
}

Zip64EndOfCentralDirRecord Zip64EndOfCentralDirRecord::Parse(const unsigned char* p) {
    Zip64EndOfCentralDirRecord r;
    r.Signature = ReadLe32(p);
    r.RecordSize = ReadLe64(p + 4);
    r.ThisDisk = ReadLe32(p + 16);
    r.CentralDirDisk = ReadLe32(p + 20);
    r.EntriesOnThisDisk = ReadLe64(p + 24);
    r.TotalEntries = ReadLe64(p + 32);
    r.CentralDirSize = ReadLe64(p + 40);
    r.CentralDirStart = ReadLe64(p + 48);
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

constexpr std::uint16_t Zip64ExtraId = 0x0001;
constexpr std::uint32_t Marker32 = 0xFFFFFFFF;
constexpr std::uint16_t Marker16 = 0xFFFF;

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
