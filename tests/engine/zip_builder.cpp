// The test archive writer.
#include "tests/engine/zip_builder.h"

#include <zlib.h>

#include "tests/zipformat/record_writer.h"

namespace enginetest {
namespace {

using recordwriter::Put16;
using recordwriter::Put32;

// Assembles an archive as one string from two buffers filled in the same pass over the items: body
// takes local headers with their data, central takes the directory entries, and the end record
// closes the result. An item's offset is the length of body before it is appended, so item order
// fixes the layout. The crc, size and count overrides change only declared numbers, while the
// compressed size comes from the bytes really stored. The extra field helpers return complete
// records, id and length first, which can be joined in an item's extra.
std::string deflateRaw(const std::string& data) {
    z_stream stream{};
    // Negative window bits select raw deflate without the zlib header and trailer, the form ZIP
    // entries hold.
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case up front, so that a single Z_FINISH call can complete; total_out
    // trims the rest.
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

uint32_t crcOfData(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

}  // namespace

std::string extendedTimestamp(int32_t mtime) {
    std::string out;
    Put16(out, zipformat::kExtraTimestamp);
    // Five bytes follow: one flag byte, whose low bit says a modification time is present, and the
    // four time bytes.
    Put16(out, 5);
    out += '\x01';
    Put32(out, static_cast<uint32_t>(mtime));
    return out;
}

std::string unicodePathField(const std::string& rawName, const std::string& utf8Name) {
    std::string out;
    Put16(out, zipformat::kExtraUnicodePath);
    // The 5 covers the version byte and the CRC, so a 3-byte name gives a length of 8.
    Put16(out, static_cast<uint32_t>(5 + utf8Name.size()));
    out += '\x01';
    Put32(out, crcOfData(rawName));
    out += utf8Name;
    return out;
}

std::string infoZipUnixField(int32_t atime, int32_t mtime) {
    std::string out;
    Put16(out, zipformat::kExtraInfoZipUnixOld);
    Put16(out, 8);
    Put32(out, static_cast<uint32_t>(atime));
    Put32(out, static_cast<uint32_t>(mtime));
    return out;
}

std::string buildZip(const std::vector<ZipItem>& items, const ZipOptions& options) {
    std::string body;
    std::string central;
    std::vector<uint32_t> offsets;
    for (const ZipItem& item : items) {
        // Raw bytes win over the method, and methods other than 8 keep the data unchanged, so the
        // caller can declare a method and supply matching bytes.
        std::string stored = item.rawData       ? *item.rawData
                             : item.method == 8 ? deflateRaw(item.data)
                                                : item.data;
        uint32_t crc = item.crcOverride.value_or(crcOfData(item.data));
        uint32_t size = item.sizeOverride.value_or(static_cast<uint32_t>(item.data.size()));
        uint16_t flags = item.flags | (item.dataDescriptor ? zipformat::kFlagDataDescriptor : 0);
        uint32_t offset = static_cast<uint32_t>(body.size());
        // Only the second item finds one offset here. It takes that offset, the push below makes
        // the count 2, and its local header and data are skipped, so two directory entries share
        // one local header.
        if (options.overlapSecondOnFirst && offsets.size() == 1) {
            offset = offsets[0];
        }
        offsets.push_back(offset);
        if (!(options.overlapSecondOnFirst && offsets.size() == 2)) {
            recordwriter::LocalFields local;
            local.flags = flags;
            local.method = item.method;
            local.modTime = item.dosTime;
            local.modDate = item.dosDate;
            // With a descriptor the local header holds zeros and the real values follow the data;
            // the directory entry carries them either way.
            local.crc32 = item.dataDescriptor ? 0 : crc;
            local.compressedSize = item.dataDescriptor ? 0 : static_cast<uint32_t>(stored.size());
            local.uncompressedSize = item.dataDescriptor ? 0 : size;
            local.name = item.localName.value_or(item.name);
            local.extra = item.extra;
            body += recordwriter::LocalHeader(local);
            body += stored;
            if (item.dataDescriptor) {
                body += recordwriter::DataDescriptor(crc, static_cast<uint32_t>(stored.size()),
                                                     size, item.descriptorSignature);
            }
        }
        recordwriter::CentralFields header;
        header.madeByHost = item.host;
        header.flags = flags;
        header.method = item.method;
        header.modTime = item.dosTime;
        header.modDate = item.dosDate;
        header.crc32 = crc;
        header.compressedSize = static_cast<uint32_t>(stored.size());
        header.uncompressedSize = size;
        // The mode sits in the upper 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000.
        header.externalAttributes = item.host == 3 ? item.mode << 16 : 0;
        header.localHeaderOffset = offset;
        header.name = item.name;
        header.extra = item.extra;
        central += recordwriter::CentralHeader(header);
    }
    recordwriter::EndFields end;
    end.entriesOnThisDisk = end.totalEntries =
        options.countOverride.value_or(static_cast<uint16_t>(items.size()));
    // Signed arithmetic lets the adjustment be negative: 100 bytes with -10 declare 90.
    end.centralDirSize =
        static_cast<uint32_t>(static_cast<int64_t>(central.size()) + options.directorySizeAdjust);
    end.centralDirStart = static_cast<uint32_t>(body.size());
    end.comment = options.comment;
    return options.prefix + body + central + recordwriter::EndRecord(end);
}

}  // namespace enginetest
