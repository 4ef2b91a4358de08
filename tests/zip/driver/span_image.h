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
    // and a data descriptor follows the data.
    bool descriptors = false;
    // 16 or 24 bytes with the signature, 12 or 20 without; 20 and 24 hold
    // 8-byte sizes.
    std::size_t descriptorLength = 16;
    // Zip64 extra fields in local and central headers (their size fields
    // hold the marker), and a Zip64 end record and locator before the end record.
    bool zip64 = false;
    // The end record holds the Zip64 markers instead of the values (with zip64).
    bool endMarkers = false;
};

inline std::string DescriptorBytes(const Entry& e, std::size_t length) {
    return recordwriter::DataDescriptor(0x12345678, e.data.size(), e.data.size(),
                                        length == 16 || length == 24, length >= 20);
}

inline std::string LocalPart(const Entry& e, const Options& options) {
    if (!options.descriptors && !options.zip64)
        return zipimage::LocalHeader(e);
    Entry withFlag = e;
    if (options.descriptors)
        withFlag.flags = static_cast<std::uint16_t>(e.flags | 8);
    std::string header = zipimage::LocalHeader(withFlag);
    header.resize(30);
    // Sizes in the local header (offsets 18 and 22): 0 before a descriptor,
    // the Zip64 marker where the extra field holds them.
    const std::string size32 = options.descriptors ? std::string(4, '\0') : std::string(4, '\xff');
    header.replace(18, 8, size32 + size32);
    std::string extra;
    if (options.zip64) {
        const std::uint64_t size = options.descriptors ? 0 : e.data.size();
        extra = zipimage::Zip64Extra({size, size});
    }
    header[28] = static_cast<char>(extra.size());
    header += e.name + extra + e.data;
    if (options.descriptors)
        header += DescriptorBytes(e, options.descriptorLength);
    return header;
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
        body += LocalPart(e, options);
    }
    const std::size_t directoryStart = body.size();
    std::string central;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        e.flags = static_cast<std::uint16_t>(
            e.flags | (options.descriptors ? zipformat::kFlagDataDescriptor : 0));
        e.startDisk = diskOf(offsets[i]);
        if (options.zip64) {
            e.compressedSize = e.uncompressedSize = zipformat::kZip64Marker32;
            e.extra = zipimage::Zip64Extra({e.data.size(), e.data.size()}) + e.extra;
        }
        central += zipimage::CentralHeader(e, within(offsets[i]));
    }
    std::string zip64Tail;
    if (options.zip64) {
        const std::size_t recordAt = directoryStart + central.size();
        recordwriter::Zip64EndFields record;
        record.thisDisk = diskOf(recordAt);
        record.centralDirDisk = diskOf(directoryStart);
        record.entriesOnThisDisk = options.cuts.empty() ? entries.size() : 1;
        record.totalEntries = entries.size();
        record.centralDirSize = central.size();
        record.centralDirStart = within(directoryStart);
        zip64Tail = recordwriter::Zip64EndRecord(record) +
                    recordwriter::Zip64Locator(diskOf(recordAt), within(recordAt),
                                               static_cast<std::uint32_t>(options.cuts.size() + 1));
    }
    zipimage::EndRecord end;
    end.thisDisk = static_cast<std::uint16_t>(options.cuts.size());
    end.centralDirDisk = diskOf(directoryStart);
    end.totalEntries = static_cast<std::uint16_t>(entries.size());
    end.entriesOnThisDisk = options.cuts.empty() ? end.totalEntries : 1;
    end.centralDirSize = static_cast<std::uint32_t>(central.size());
    end.centralDirStart = within(directoryStart);
    end.comment = options.comment;
    if (options.zip64 && options.endMarkers) {
        end.entriesOnThisDisk = end.totalEntries = 0xFFFF;
        end.centralDirSize = end.centralDirStart = 0xFFFFFFFF;
    }

    Stream stream;
    stream.bytes = body + central + zip64Tail + zipimage::EndOfCentralDir(end);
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
    single.endMarkers = false;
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

// A set with Zip64 records; `descriptorLength` 0 means no data descriptors.
inline Options Zip64Options(std::vector<std::size_t> cuts, std::size_t descriptorLength,
                            bool endMarkers) {
    Options o = MakeOptions(std::move(cuts), "zip64 set");
    o.zip64 = true;
    o.descriptors = descriptorLength != 0;
    o.descriptorLength = descriptorLength;
    o.endMarkers = endMarkers;
    return o;
}

}  // namespace spanimage
