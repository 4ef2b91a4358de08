// Central directory reader: end records, entries, extra fields, local header checks.
#include "engine/zip_directory.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/byte_reader.h"
#include "engine/crc32.h"
#include "engine/messages.h"

namespace unpacker {
namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kLocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;

struct EndRecord {
    size_t position = 0;  // of the classic end record
    uint32_t diskNumber = 0;
    uint32_t directoryDisk = 0;
    uint64_t entriesOnDisk = 0;
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;  // as declared, without leading data
    std::string comment;
    bool zip64 = false;
    size_t zip64Position = 0;  // where the Zip64 end record really is
    uint64_t zip64DeclaredOffset = 0;
    uint16_t zip64VersionNeeded = 0;
};

uint32_t signatureAt(const uint8_t* data, size_t size, uint64_t pos) {
    if (pos > size || size - pos < 4) {
        return 0;
    }
    ByteReader r(data + pos, 4);
    return r.u32();
}

struct Failure {
    MessageCode code;
    std::string text;
};

// The last end record whose comment fits inside the file; junk after the
// comment is tolerated.
std::optional<size_t> findEndRecord(const uint8_t* data, size_t size) {
    if (size < kEndSize) {
        return std::nullopt;
    }
    size_t lowest = size - kEndSize > 0xFFFF ? size - kEndSize - 0xFFFF : 0;
    for (size_t pos = size - kEndSize + 1; pos-- > lowest;) {
        if (data[pos] != 'P' || signatureAt(data, size, pos) != kEndSig) {
            continue;
        }
        ByteReader r(data + pos + 20, 2);
        size_t commentLength = r.u16();
        if (pos + kEndSize + commentLength <= size) {
            return pos;
        }
    }
    return std::nullopt;
}

std::optional<Failure> readZip64End(const uint8_t* data, size_t size, EndRecord& end, bool needed) {
    if (end.position < kLocatorSize ||
        signatureAt(data, size, end.position - kLocatorSize) != kZip64LocatorSig) {
        return std::nullopt;  // a classic archive that merely has large fields
    }
    ByteReader locator(data + end.position - kLocatorSize, kLocatorSize);
    locator.skip(4);
    uint32_t zip64Disk = locator.u32();
    end.zip64DeclaredOffset = locator.u64();
    uint32_t totalDisks = locator.u32();
    if (zip64Disk != 0 || totalDisks > 1) {
        end.diskNumber = std::max<uint32_t>(end.diskNumber, 1);
        return std::nullopt;
    }
    // The record normally sits right before the locator; data in front of
    // the archive shifts it from its declared place.
    uint64_t candidates[2] = {end.zip64DeclaredOffset, end.position - kLocatorSize - kZip64EndSize};
    for (uint64_t pos : candidates) {
        if (pos + kZip64EndSize > end.position - kLocatorSize ||
            signatureAt(data, size, pos) != kZip64EndSig) {
            continue;
        }
        ByteReader r(data + pos, kZip64EndSize);
        r.skip(4 + 8 + 2);
        end.zip64VersionNeeded = r.u16();
        end.diskNumber = r.u32();
        end.directoryDisk = r.u32();
        end.entriesOnDisk = r.u64();
        end.entries = r.u64();
        end.directorySize = r.u64();
        end.directoryOffset = r.u64();
        end.zip64 = true;
        end.zip64Position = pos;
        return std::nullopt;
    }
    if (!needed) {
        return std::nullopt;
    }
    return Failure{MessageCode::NotAnArchive, "Der Zip64-Endsatz fehlt oder ist beschädigt"};
}

std::optional<Failure> readEndRecords(const uint8_t* data, size_t size, EndRecord& end) {
    auto found = findEndRecord(data, size);
    if (!found) {
        return Failure{MessageCode::NotAnArchive,
                       "Kein ZIP-Archiv (kein Endsatz des zentralen Verzeichnisses)"};
    }
    end.position = *found;
    ByteReader r(data + end.position, size - end.position);
    r.skip(4);
    end.diskNumber = r.u16();
    end.directoryDisk = r.u16();
    end.entriesOnDisk = r.u16();
    end.entries = r.u16();
    end.directorySize = r.u32();
    end.directoryOffset = r.u32();
    end.comment = std::string(r.bytes(r.u16()));
    bool needsZip64 = end.entries == 0xFFFF || end.entriesOnDisk == 0xFFFF ||
                      end.directorySize == 0xFFFFFFFF || end.directoryOffset == 0xFFFFFFFF;
    if (needsZip64 || end.position >= kLocatorSize) {
        if (auto failure = readZip64End(data, size, end, needsZip64)) {
            return failure;
        }
    }
    if (end.zip64 && end.zip64VersionNeeded >= 62) {
        return Failure{MessageCode::EncryptedDirectory,
                       "Das zentrale Verzeichnis ist verschlüsselt (starke Verschlüsselung wird "
                       "nicht unterstützt)"};
    }
    if (end.diskNumber != 0 || end.directoryDisk != 0 || end.entriesOnDisk != end.entries) {
        return Failure{
            MessageCode::MultiDiskArchive,
            "Das Archiv ist ein Teil eines mehrteiligen Archivs; die anderen Teile fehlen"};
    }
    return std::nullopt;
}

// Finds where the central directory really starts; leading data (a
// self-extractor stub, junk) shifts every offset of the archive.
std::optional<Failure> locateDirectory(const uint8_t* data, size_t size, const EndRecord& end,
                                       uint64_t& directoryStart, uint64_t& prefix) {
    uint64_t endOfDirectory = end.zip64 ? end.zip64Position : end.position;
    if (end.directorySize > endOfDirectory) {
        return Failure{MessageCode::NotAnArchive,
                       "Die Größe des zentralen Verzeichnisses ist unmöglich"};
    }
    uint64_t actual = endOfDirectory - end.directorySize;
    if (end.directoryOffset > actual) {
        return Failure{MessageCode::NotAnArchive,
                       "Der Anfang des zentralen Verzeichnisses zeigt hinter das Verzeichnis"};
    }
    prefix = actual - end.directoryOffset;
    directoryStart = actual;
    if (end.entries > 0 && signatureAt(data, size, directoryStart) != kCentralSig) {
        return Failure{MessageCode::NotAnArchive, "Das zentrale Verzeichnis ist beschädigt"};
    }
    return std::nullopt;
}

void readZip64Extra(ByteReader r, ZipEntry& entry, bool wantUncompressed, bool wantCompressed,
                    bool wantOffset) {
    if (wantUncompressed) {
        uint64_t v = r.u64();
        if (r.ok()) {
            entry.uncompressedSize = v;
        }
    }
    if (wantCompressed) {
        uint64_t v = r.u64();
        if (r.ok()) {
            entry.compressedSize = v;
        }
    }
    if (wantOffset) {
        uint64_t v = r.u64();
        if (r.ok()) {
            entry.localHeaderOffset = v;
        }
    }
}

void readUnicodePath(ByteReader r, ZipEntry& entry) {
    uint8_t version = r.u8();
    uint32_t nameCrc = r.u32();
    if (!r.ok() || version != 1) {
        return;
    }
    std::string_view name = r.bytes(r.remaining());
    auto raw = reinterpret_cast<const uint8_t*>(entry.rawName.data());
    if (!name.empty() && crc32Update(0, raw, entry.rawName.size()) == nameCrc) {
        entry.unicodeName = std::string(name);
    }
}

void readExtendedTimestamp(ByteReader r, ZipEntry& entry) {
    uint8_t present = r.u8();
    if (present & 1) {
        int32_t mtime = static_cast<int32_t>(r.u32());
        if (r.ok()) {
            entry.unixMtime = mtime;
        }
    }
}

void readNtfsTimes(ByteReader r, ZipEntry& entry) {
    r.skip(4);
    while (r.remaining() >= 4) {
        uint16_t tag = r.u16();
        uint16_t length = r.u16();
        ByteReader attribute(reinterpret_cast<const uint8_t*>(r.bytes(length).data()), length);
        if (!r.ok()) {
            return;
        }
        if (tag == 1 && length >= 24) {
            uint64_t mtime = attribute.u64();
            if (mtime != 0) {
                entry.ntfsMtimeHundredNs = static_cast<int64_t>(mtime & 0x7FFFFFFFFFFFFFFFull);
            }
        }
    }
}

void readAesExtra(ByteReader r, ZipEntry& entry) {
    uint16_t version = r.u16();
    std::string_view vendor = r.bytes(2);
    uint8_t strength = r.u8();
    uint16_t method = r.u16();
    if (r.ok() && vendor == "AE") {
        entry.aes = AesInfo{true, version, strength, method};
    }
}

void readExtraFields(std::string_view extra, ZipEntry& entry) {
    ByteReader r(reinterpret_cast<const uint8_t*>(extra.data()), extra.size());
    bool wantUncompressed = entry.uncompressedSize == 0xFFFFFFFF;
    bool wantCompressed = entry.compressedSize == 0xFFFFFFFF;
    bool wantOffset = entry.localHeaderOffset == 0xFFFFFFFF;
    while (r.remaining() >= 4) {
        uint16_t id = r.u16();
        uint16_t length = r.u16();
        std::string_view body = r.bytes(length);
        if (!r.ok()) {
            return;  // a truncated last field is ignored, as other readers do
        }
        ByteReader field(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        switch (id) {
            case 0x0001:
                readZip64Extra(field, entry, wantUncompressed, wantCompressed, wantOffset);
                break;
            case 0x000a:
                readNtfsTimes(field, entry);
                break;
            case 0x5455:
                readExtendedTimestamp(field, entry);
                break;
            case 0x7075:
                readUnicodePath(field, entry);
                break;
            case 0x9901:
                readAesExtra(field, entry);
                break;
            default:
                break;
        }
    }
}

std::optional<Failure> readEntries(const uint8_t* data, const EndRecord& end,
                                   uint64_t directoryStart, uint64_t prefix,
                                   std::vector<ZipEntry>& entries) {
    if (end.entries > end.directorySize / kCentralSize) {
        return Failure{MessageCode::NotAnArchive,
                       "Die Zahl der Einträge passt nicht zum zentralen Verzeichnis"};
    }
    entries.reserve(end.entries);
    ByteReader r(data + directoryStart, end.directorySize);
    for (uint64_t i = 0; i < end.entries; ++i) {
        if (r.u32() != kCentralSig) {
            return Failure{MessageCode::NotAnArchive, "Das zentrale Verzeichnis ist beschädigt"};
        }
        ZipEntry e;
        r.skip(1);
        e.hostSystem = r.u8();
        r.skip(2);
        e.flags = r.u16();
        e.method = r.u16();
        e.dosTime = r.u16();
        e.dosDate = r.u16();
        e.crc = r.u32();
        e.compressedSize = r.u32();
        e.uncompressedSize = r.u32();
        uint16_t nameLength = r.u16();
        uint16_t extraLength = r.u16();
        uint16_t commentLength = r.u16();
        r.skip(2 + 2);  // disk number, internal attributes
        e.externalAttributes = r.u32();
        e.localHeaderOffset = r.u32();
        e.rawName = std::string(r.bytes(nameLength));
        std::string_view extra = r.bytes(extraLength);
        r.skip(commentLength);
        if (!r.ok()) {
            return Failure{MessageCode::NotAnArchive, "Das zentrale Verzeichnis ist abgeschnitten"};
        }
        readExtraFields(extra, e);
        if (e.method != 99) {
            e.aes.present = false;  // the AES field means nothing for other methods
        }
        e.localHeaderOffset += prefix;
        entries.push_back(std::move(e));
    }
    return std::nullopt;
}

// Checks the local header and works out where the entry's data starts and
// that it ends before the central directory.
void checkLocalHeader(const uint8_t* data, uint64_t directoryStart, ZipEntry& e) {
    if (e.localHeaderOffset > directoryStart || directoryStart - e.localHeaderOffset < kLocalSize) {
        e.localProblem = "Der lokale Kopf liegt außerhalb des Archivs";
        return;
    }
    ByteReader r(data + e.localHeaderOffset, directoryStart - e.localHeaderOffset);
    if (r.u32() != kLocalSig) {
        e.localProblem = "Der lokale Kopf ist beschädigt (falsche Signatur)";
        return;
    }
    r.skip(2 + 2 + 2 + 4 + 4 + 4 + 4);
    uint16_t nameLength = r.u16();
    uint16_t extraLength = r.u16();
    std::string_view name = r.bytes(nameLength);
    r.skip(extraLength);
    if (!r.ok()) {
        e.localProblem = "Der lokale Kopf ist abgeschnitten";
        return;
    }
    e.dataOffset = e.localHeaderOffset + r.position();
    if (name != e.rawName) {
        e.localName = std::string(name);
        e.localProblem = "Der lokale Kopf nennt einen anderen Eintrag";
    } else if (e.compressedSize > directoryStart - e.dataOffset) {
        e.localProblem = "Die Daten des Eintrags reichen über das zentrale Verzeichnis hinaus";
    }
}

// Entries whose header-plus-data ranges overlap share bytes: the classic way
// to make a small archive expand enormously. Such an archive is refused.
bool entriesOverlap(const std::vector<ZipEntry>& entries, uint64_t directoryStart) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const ZipEntry& e : entries) {
        if (e.dataOffset != 0) {
            ranges.emplace_back(e.localHeaderOffset,
                                std::min(e.dataOffset + e.compressedSize, directoryStart));
        }
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first < ranges[i - 1].second) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ZipEntry::isDirectory() const {
    if (!rawName.empty() && rawName.back() == '/') {
        return true;
    }
    if (fromUnix()) {
        return S_ISDIR(unixMode());
    }
    return (externalAttributes & 0x10) && uncompressedSize == 0;
}

bool ZipEntry::isSymlink() const {
    return fromUnix() && S_ISLNK(unixMode()) && !isDirectory();
}

DirectoryResult readZipDirectory(const uint8_t* data, size_t size) {
    DirectoryResult result;
    auto fail = [&](const Failure& f) {
        result.errorCode = static_cast<int32_t>(f.code);
        result.error = f.text;
        return result;
    };
    EndRecord end;
    if (auto f = readEndRecords(data, size, end)) {
        return fail(*f);
    }
    uint64_t directoryStart = 0;
    uint64_t prefix = 0;
    if (auto f = locateDirectory(data, size, end, directoryStart, prefix)) {
        return fail(*f);
    }
    ZipDirectory& dir = result.directory;
    dir.comment = end.comment;
    dir.prefixBytes = prefix;
    if (auto f = readEntries(data, end, directoryStart, prefix, dir.entries)) {
        return fail(*f);
    }
    for (ZipEntry& e : dir.entries) {
        checkLocalHeader(data, directoryStart, e);
    }
    if (entriesOverlap(dir.entries, directoryStart)) {
        return fail({MessageCode::OverlappingEntries,
                     "Einträge des Archivs überlappen sich (als mögliche Zip-Bombe abgelehnt)"});
    }
    return result;
}

}  // namespace unpacker
