// Hand-built ZIP byte images for what no tool writes: data in front of the
// archive with or without adjusted offsets, odd end records, Zip64 records,
// parts of a multi-disk set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/zipformat/record_writer.h"

namespace zipimage {

using recordwriter::Put16;
using recordwriter::Put32;
using recordwriter::Put64;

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
    recordwriter::LocalFields f;
    f.flags = e.flags;
    f.compressedSize = f.uncompressedSize = static_cast<std::uint32_t>(e.data.size());
    f.name = e.name;
    return recordwriter::LocalHeader(f) + e.data;
}

inline std::string CentralHeader(const Entry& e, std::uint32_t localOffset) {
    recordwriter::CentralFields f;
    f.madeByVersion = e.version;
    f.madeByHost = e.host;
    f.flags = e.flags;
    f.modTime = 0x6000;
    f.modDate = 0x5821;
    f.crc32 = 0x12345678;
    f.compressedSize =
        static_cast<std::uint32_t>(e.compressedSize >= 0 ? e.compressedSize : e.data.size());
    f.uncompressedSize =
        static_cast<std::uint32_t>(e.uncompressedSize >= 0 ? e.uncompressedSize : e.data.size());
    f.startDisk = e.startDisk;
    f.externalAttributes = 0x81A40000;
    f.localHeaderOffset =
        static_cast<std::uint32_t>(e.localOffset >= 0 ? e.localOffset : localOffset);
    f.name = e.name;
    f.extra = e.extra;
    f.comment = e.comment;
    return recordwriter::CentralHeader(f);
}

inline std::string EndOfCentralDir(const EndRecord& r) {
    recordwriter::EndFields f;
    f.thisDisk = r.thisDisk;
    f.centralDirDisk = r.centralDirDisk;
    f.entriesOnThisDisk = r.entriesOnThisDisk;
    f.totalEntries = r.totalEntries;
    f.centralDirSize = r.centralDirSize;
    f.centralDirStart = r.centralDirStart;
    f.comment = r.comment;
    if (r.commentLength >= 0)
        f.commentLength = static_cast<std::uint16_t>(r.commentLength);
    return recordwriter::EndRecord(f);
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

using recordwriter::Zip64Extra;

// The Zip64 end record and locator for a directory of `count` entries.
inline std::string Zip64Tail(std::uint64_t count, std::uint64_t cdSize, std::uint64_t cdStart,
                             std::uint64_t recordOffset) {
    return recordwriter::Zip64EndAndLocator(count, cdSize, cdStart, recordOffset);
}

}  // namespace zipimage
