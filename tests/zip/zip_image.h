// Hand-built ZIP byte images for what no tool writes: data in front of the
// archive with or without adjusted offsets, odd end records, Zip64 records,
// parts of a multi-disk set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zipimage {

inline void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put64(std::string& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

struct Entry {
    std::string name = "file.txt";
    std::string data = "hello";
    std::string comment;
    std::string extra;
    std::uint16_t flags = 0;
    std::uint8_t host = 0;
    std::uint8_t version = 20;
    std::uint16_t startDisk = 0;
    // Overrides of the central header values (the Zip64 markers, lies).
    std::int64_t compressedSize = -1;
    std::int64_t uncompressedSize = -1;
    std::int64_t localOffset = -1;
};

struct EndRecord {
    std::uint16_t thisDisk = 0;
    std::uint16_t centralDirDisk = 0;
    std::uint16_t entriesOnThisDisk = 0;
    std::uint16_t totalEntries = 0;
    std::uint32_t centralDirSize = 0;
    std::uint32_t centralDirStart = 0;
    std::string comment;
    std::int32_t commentLength = -1;  // -1: the comment's real length
};

inline std::string LocalHeader(const Entry& e) {
    std::string out;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, e.flags);
    Put16(out, 0);  // stored
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, 0);
    return out + e.name + e.data;
}

inline std::string CentralHeader(const Entry& e, std::uint32_t localOffset) {
    std::string out;
    Put32(out, 0x02014b50);
    out += static_cast<char>(e.version);
    out += static_cast<char>(e.host);
    Put16(out, 20);
    Put16(out, e.flags);
    Put16(out, 0);
    Put16(out, 0x6000);
    Put16(out, 0x5821);
    Put32(out, 0x12345678);
    Put32(out,
          static_cast<std::uint32_t>(e.compressedSize >= 0 ? e.compressedSize : e.data.size()));
    Put32(out,
          static_cast<std::uint32_t>(e.uncompressedSize >= 0 ? e.uncompressedSize : e.data.size()));
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, static_cast<std::uint32_t>(e.extra.size()));
    Put16(out, static_cast<std::uint32_t>(e.comment.size()));
    Put16(out, e.startDisk);
    Put16(out, 0);
    Put32(out, 0x81A40000);
    Put32(out, static_cast<std::uint32_t>(e.localOffset >= 0 ? e.localOffset : localOffset));
    return out + e.name + e.extra + e.comment;
}

inline std::string EndOfCentralDir(const EndRecord& r) {
    std::string out;
    Put32(out, 0x06054b50);
    Put16(out, r.thisDisk);
    Put16(out, r.centralDirDisk);
    Put16(out, r.entriesOnThisDisk);
    Put16(out, r.totalEntries);
    Put32(out, r.centralDirSize);
    Put32(out, r.centralDirStart);
    Put16(out,
          static_cast<std::uint32_t>(r.commentLength >= 0 ? r.commentLength : r.comment.size()));
    return out + r.comment;
}

struct Layout {
    std::string prefix;  // data in front of the archive
    bool offsetsCountPrefix = false;
    std::string comment;
    std::string trailer;  // data after the end record and comment
};

// A single-disk archive of `entries`, stored, with the given layout.
inline std::string Archive(const std::vector<Entry>& entries, const Layout& layout = {}) {
    const std::uint32_t shift =
        layout.offsetsCountPrefix ? static_cast<std::uint32_t>(layout.prefix.size()) : 0;
    std::string body;
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(static_cast<std::uint32_t>(body.size()) + shift);
        body += LocalHeader(e);
    }
    std::string central;
    for (std::size_t i = 0; i < entries.size(); ++i)
        central += CentralHeader(entries[i], offsets[i]);
    EndRecord end;
    end.entriesOnThisDisk = end.totalEntries = static_cast<std::uint16_t>(entries.size());
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    end.centralDirStart = static_cast<std::uint32_t>(body.size()) + shift;
    end.comment = layout.comment;
    return layout.prefix + body + central + EndOfCentralDir(end) + layout.trailer;
}

// A Zip64 extra field (id 1) with the given 8-byte values in order.
inline std::string Zip64Extra(const std::vector<std::uint64_t>& values) {
    std::string out;
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(values.size() * 8));
    for (std::uint64_t v : values)
        Put64(out, v);
    return out;
}

// The Zip64 end record and locator for a directory of `count` entries.
inline std::string Zip64Tail(std::uint64_t count, std::uint64_t cdSize, std::uint64_t cdStart,
                             std::uint64_t recordOffset) {
    std::string out;
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, count);
    Put64(out, count);
    Put64(out, cdSize);
    Put64(out, cdStart);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, recordOffset);
    Put32(out, 1);
    return out;
}

}  // namespace zipimage
