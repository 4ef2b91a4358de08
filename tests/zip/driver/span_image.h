// Byte images of multi-disk sets for the rejoin tests: one stream of span
// marker, entries, central directory and end record, cut into disks at
// chosen positions, with disk numbers and offsets as a set carries them;
// and the single-disk archive a correct rejoin makes of the same entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/zip/zip_image.h"

namespace spanimage {

using zipimage::Entry;

struct Options {
    std::vector<std::size_t> cuts;  // stream positions where a new disk begins
    std::string comment;
    bool marker = true;  // the set's first disk opens with the span marker
    // With general-purpose flag bit 3 the local header says 0 for the size
    // and a 16-byte data descriptor follows the data.
    bool descriptors = false;
};

inline std::string LocalPart(const Entry& e, bool descriptor) {
    if (!descriptor)
        return zipimage::LocalHeader(e);
    Entry withFlag = e;
    withFlag.flags = static_cast<std::uint16_t>(e.flags | 8);
    std::string header = zipimage::LocalHeader(withFlag);
    // Sizes in the local header (offsets 18 and 22) are 0; the descriptor holds them.
    header.replace(18, 8, std::string(8, '\0'));
    std::string descriptorBytes;
    zipimage::Put32(descriptorBytes, 0x08074b50);
    zipimage::Put32(descriptorBytes, 0x12345678);
    zipimage::Put32(descriptorBytes, static_cast<std::uint32_t>(e.data.size()));
    zipimage::Put32(descriptorBytes, static_cast<std::uint32_t>(e.data.size()));
    return header + descriptorBytes;
}

struct Stream {
    std::string bytes;
    std::vector<std::string> parts;  // bytes cut at the options' cuts
};

inline Stream Build(const std::vector<Entry>& entries, const Options& options) {
    auto diskOf = [&](std::size_t p) {
        std::uint16_t disk = 0;
        for (std::size_t c : options.cuts)
            disk += c <= p;
        return disk;
    };
    auto within = [&](std::size_t p) {
        std::size_t base = 0;
        for (std::size_t c : options.cuts)
            if (c <= p)
                base = c;
        return static_cast<std::uint32_t>(p - base);
    };
    std::string body = options.marker ? std::string("PK\x07\x08", 4) : std::string();
    std::vector<std::size_t> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(body.size());
        body += LocalPart(e, options.descriptors);
    }
    const std::size_t directoryStart = body.size();
    std::string central;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        e.flags = static_cast<std::uint16_t>(e.flags | (options.descriptors ? 8 : 0));
        e.startDisk = diskOf(offsets[i]);
        central += zipimage::CentralHeader(e, within(offsets[i]));
    }
    zipimage::EndRecord end;
    end.thisDisk = static_cast<std::uint16_t>(options.cuts.size());
    end.centralDirDisk = diskOf(directoryStart);
    end.totalEntries = static_cast<std::uint16_t>(entries.size());
    end.entriesOnThisDisk = options.cuts.empty() ? end.totalEntries : 1;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    end.centralDirStart = within(directoryStart);
    end.comment = options.comment;

    Stream stream;
    stream.bytes = body + central + zipimage::EndOfCentralDir(end);
    std::size_t from = 0;
    for (std::size_t c : options.cuts) {
        stream.parts.push_back(stream.bytes.substr(from, c - from));
        from = c;
    }
    stream.parts.push_back(stream.bytes.substr(from));
    return stream;
}

// What the rejoin must make of the same entries: one disk, no marker.
inline std::string Rejoined(const std::vector<Entry>& entries, const Options& options) {
    Options single = options;
    single.cuts.clear();
    single.marker = false;
    return Build(entries, single).bytes;
}

// Bytes that do not repeat, so a misplaced chunk shows.
inline std::string Noise(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

}  // namespace spanimage

namespace spanimage {

inline Entry MakeEntry(std::string name, std::string data, std::string comment = {},
                       std::string extra = {}) {
    Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.comment = std::move(comment);
    e.extra = std::move(extra);
    return e;
}

inline Options MakeOptions(std::vector<std::size_t> cuts, std::string comment = {},
                           bool descriptors = false) {
    Options o;
    o.cuts = std::move(cuts);
    o.comment = std::move(comment);
    o.descriptors = descriptors;
    return o;
}

}  // namespace spanimage
