// The test archive writer.
#include "tests/engine/zip_builder.h"

#include <zlib.h>

namespace enginetest {
namespace {

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string deflateRaw(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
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
    put16(out, 0x5455);
    put16(out, 5);
    out += '\x01';
    put32(out, static_cast<uint32_t>(mtime));
    return out;
}

std::string unicodePathField(const std::string& rawName, const std::string& utf8Name) {
    std::string out;
    put16(out, 0x7075);
    put16(out, static_cast<uint32_t>(5 + utf8Name.size()));
    out += '\x01';
    put32(out, crcOfData(rawName));
    out += utf8Name;
    return out;
}

std::string infoZipUnixField(int32_t atime, int32_t mtime) {
    std::string out;
    put16(out, 0x5855);
    put16(out, 8);
    put32(out, static_cast<uint32_t>(atime));
    put32(out, static_cast<uint32_t>(mtime));
    return out;
}

std::string buildZip(const std::vector<ZipItem>& items, const ZipOptions& options) {
    std::string body;
    std::string central;
    std::vector<uint32_t> offsets;
    for (const ZipItem& item : items) {
        std::string stored = item.rawData       ? *item.rawData
                             : item.method == 8 ? deflateRaw(item.data)
                                                : item.data;
        uint32_t crc = item.crcOverride.value_or(crcOfData(item.data));
        uint32_t size = item.sizeOverride.value_or(static_cast<uint32_t>(item.data.size()));
        uint16_t flags = item.flags | (item.dataDescriptor ? 0x0008 : 0);
        uint32_t offset = static_cast<uint32_t>(body.size());
        if (options.overlapSecondOnFirst && offsets.size() == 1) {
            offset = offsets[0];
        }
        offsets.push_back(offset);
        if (!(options.overlapSecondOnFirst && offsets.size() == 2)) {
            put32(body, 0x04034b50);
            put16(body, 20);
            put16(body, flags);
            put16(body, item.method);
            put16(body, item.dosTime);
            put16(body, item.dosDate);
            put32(body, item.dataDescriptor ? 0 : crc);
            put32(body, item.dataDescriptor ? 0 : static_cast<uint32_t>(stored.size()));
            put32(body, item.dataDescriptor ? 0 : size);
            const std::string& localName = item.localName.value_or(item.name);
            put16(body, static_cast<uint32_t>(localName.size()));
            put16(body, static_cast<uint32_t>(item.extra.size()));
            body += localName;
            body += item.extra;
            body += stored;
            if (item.dataDescriptor) {
                if (item.descriptorSignature) {
                    put32(body, 0x08074b50);
                }
                put32(body, crc);
                put32(body, static_cast<uint32_t>(stored.size()));
                put32(body, size);
            }
        }
        put32(central, 0x02014b50);
        put16(central, (item.host << 8) | 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, item.method);
        put16(central, item.dosTime);
        put16(central, item.dosDate);
        put32(central, crc);
        put32(central, static_cast<uint32_t>(stored.size()));
        put32(central, size);
        put16(central, static_cast<uint32_t>(item.name.size()));
        put16(central, static_cast<uint32_t>(item.extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, item.host == 3 ? item.mode << 16 : 0);
        put32(central, offset);
        central += item.name;
        central += item.extra;
    }
    std::string out = options.prefix + body + central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    uint16_t count = options.countOverride.value_or(static_cast<uint16_t>(items.size()));
    put16(out, count);
    put16(out, count);
    put32(out, static_cast<uint32_t>(static_cast<int64_t>(central.size()) +
                                     options.directorySizeAdjust));
    put32(out, static_cast<uint32_t>(body.size()));
    put16(out, static_cast<uint32_t>(options.comment.size()));
    out += options.comment;
    return out;
}

}  // namespace enginetest
