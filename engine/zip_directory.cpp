// Central directory reader: end records, entries, extra fields, local header checks.
#include "engine/zip_directory.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/archive_source.h"
#include "engine/byte_reader.h"
#include "engine/crc32.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "zipformat/ZipFormat.h"

namespace unpacker {
namespace {

constexpr uint32_t kLocalSig = zipformat::kLocalHeaderSignature;
constexpr uint32_t kCentralSig = zipformat::kCentralHeaderSignature;
constexpr uint32_t kEndSig = zipformat::kEndRecordSignature;
constexpr uint32_t kZip64EndSig = zipformat::kZip64EndRecordSignature;
constexpr uint32_t kZip64LocatorSig = zipformat::kZip64LocatorSignature;
constexpr size_t kEndSize = zipformat::kEndRecordSize;
constexpr size_t kLocatorSize = zipformat::kZip64LocatorSize;
constexpr size_t kZip64EndSize = zipformat::kZip64EndRecordSize;
constexpr size_t kCentralSize = zipformat::kCentralHeaderSize;
constexpr size_t kLocalSize = zipformat::kLocalHeaderSize;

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

uint32_t le32(const uint8_t* p) {
    return zipformat::Load32(p);
}

uint32_t signatureAt(SourceWindow& window, uint64_t pos) {
    const uint8_t* p = window.need(pos, 4, 60);
    return p != nullptr ? le32(p) : 0;
}

struct Failure {
    MessageCode code;
    std::string text;
};

// A reader over `n` bytes at `pos`; a failed one (every read yields zeros)
// when they cannot be had.
ByteReader readerAt(SourceWindow& window, uint64_t pos, size_t n, size_t readAhead = 0) {
    const uint8_t* p = window.need(pos, n, readAhead);
    return p != nullptr ? ByteReader(p, n) : ByteReader(nullptr, 0);
}

Failure unreadable(SourceWindow& window) {
    return {MessageCode::ArchiveUnreadable, readFailureText(window.source())};
}

// Readers of the end records keep the last 64 KiB of the file in one piece.
constexpr size_t kTailSize = zipformat::kMaxEndRecordSize;
// The central directory is read in windows of this size.
constexpr size_t kDirectoryReadAhead = size_t{1} << 20;
constexpr size_t kLocalReadAhead = 512;
// Local headers that follow one another this closely are read with one call.
constexpr uint64_t kLocalSpan = uint64_t{64} << 10;

// The last end record whose comment fits inside the file; junk after the
// comment is tolerated.
std::optional<size_t> findEndRecord(SourceWindow& window, std::optional<Failure>& failure) {
    uint64_t size = window.source().size();
    if (size < kEndSize) {
        return std::nullopt;
    }
    size_t tail = static_cast<size_t>(std::min<uint64_t>(size, kTailSize));
    uint64_t base = size - tail;
    const uint8_t* data = window.need(base, tail);
    if (data == nullptr) {
        failure = unreadable(window);
        return std::nullopt;
    }
    for (size_t pos = tail - kEndSize + 1; pos-- > 0;) {
        if (data[pos] != 'P' || le32(data + pos) != kEndSig) {
            continue;
        }
        size_t commentLength = zipformat::Load16(data + pos + zipformat::endrec::kCommentLength);
        if (pos + kEndSize + commentLength <= tail) {
            return base + pos;
        }
    }
    return std::nullopt;
}

std::optional<Failure> readZip64End(SourceWindow& window, EndRecord& end, bool needed) {
    if (end.position < kLocatorSize ||
        signatureAt(window, end.position - kLocatorSize) != kZip64LocatorSig) {
        return std::nullopt;  // a classic archive that merely has large fields
    }
    ByteReader locator = readerAt(window, end.position - kLocatorSize, kLocatorSize);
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
        if (pos > end.position - kLocatorSize ||
            end.position - kLocatorSize - pos < kZip64EndSize ||
            signatureAt(window, pos) != kZip64EndSig) {
            continue;
        }
        ByteReader r = readerAt(window, pos, kZip64EndSize);
        r.skip(zipformat::zip64end::kVersionNeeded);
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

std::optional<Failure> readEndRecords(SourceWindow& window, EndRecord& end) {
    std::optional<Failure> failure;
    auto found = findEndRecord(window, failure);
    if (!found) {
        return failure ? failure
                       : Failure{MessageCode::NotAnArchive,
                                 "Kein ZIP-Archiv (kein Endsatz des zentralen Verzeichnisses)"};
    }
    end.position = *found;
    ByteReader head = readerAt(window, end.position, kEndSize);
    head.skip(zipformat::endrec::kCommentLength);
    size_t commentLength = head.u16();
    ByteReader r = readerAt(window, end.position, kEndSize + commentLength);
    r.skip(4);
    end.diskNumber = r.u16();
    end.directoryDisk = r.u16();
    end.entriesOnDisk = r.u16();
    end.entries = r.u16();
    end.directorySize = r.u32();
    end.directoryOffset = r.u32();
    end.comment = std::string(r.bytes(r.u16()));
    bool needsZip64 = end.entries == zipformat::kZip64Marker16 ||
                      end.entriesOnDisk == zipformat::kZip64Marker16 ||
                      end.directorySize == zipformat::kZip64Marker32 ||
                      end.directoryOffset == zipformat::kZip64Marker32;
    if (needsZip64 || end.position >= kLocatorSize) {
        if (auto failure = readZip64End(window, end, needsZip64)) {
            return failure;
        }
    }
    if (window.source().failed()) {
        return unreadable(window);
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

// The older Info-ZIP Unix field: access time, then modification time (the
// local copy adds owner ids, which are not used).
void readInfoZipUnix(ByteReader r, ZipEntry& entry) {
    r.skip(4);
    int32_t mtime = static_cast<int32_t>(r.u32());
    if (r.ok()) {
        entry.infoZipUnixMtime = mtime;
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
    bool wantUncompressed = entry.uncompressedSize == zipformat::kZip64Marker32;
    bool wantCompressed = entry.compressedSize == zipformat::kZip64Marker32;
    bool wantOffset = entry.localHeaderOffset == zipformat::kZip64Marker32;
    while (r.remaining() >= zipformat::kExtraFieldHeaderSize) {
        uint16_t id = r.u16();
        uint16_t length = r.u16();
        std::string_view body = r.bytes(length);
        if (!r.ok()) {
            return;  // a truncated last field is ignored, as other readers do
        }
        ByteReader field(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        switch (id) {
            case zipformat::kExtraZip64:
                readZip64Extra(field, entry, wantUncompressed, wantCompressed, wantOffset);
                break;
            case zipformat::kExtraNtfs:
                readNtfsTimes(field, entry);
                break;
            case zipformat::kExtraTimestamp:
                readExtendedTimestamp(field, entry);
                break;
            case zipformat::kExtraInfoZipUnixOld:
                readInfoZipUnix(field, entry);
                break;
            case zipformat::kExtraUnicodePath:
                readUnicodePath(field, entry);
                break;
            case zipformat::kExtraAes:
                readAesExtra(field, entry);
                break;
            default:
                break;
        }
    }
}

// Parses one central record at `pos` into `e`; false when no complete
// record of the right signature stands there before `limit`.
bool readCentralRecord(SourceWindow& window, uint64_t pos, uint64_t limit, ZipEntry& e,
                       uint64_t& next) {
    if (pos > limit || limit - pos < kCentralSize) {
        return false;
    }
    ByteReader fixed = readerAt(window, pos, kCentralSize, kDirectoryReadAhead);
    if (fixed.u32() != kCentralSig) {
        return false;
    }
    fixed.skip(zipformat::central::kNameLength - 4);  // the signature is read
    size_t variable = size_t{fixed.u16()} + fixed.u16() + fixed.u16();
    if (!fixed.ok() || limit - pos < kCentralSize + variable) {
        return false;
    }
    ByteReader r = readerAt(window, pos, kCentralSize + variable, kDirectoryReadAhead);
    r.skip(4 + 1);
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
        return false;
    }
    readExtraFields(extra, e);
    if (e.method != 99) {
        e.aes.present = false;  // the AES field means nothing for other methods
    }
    next = pos + kCentralSize + variable;
    return true;
}

// The records found from `start` on while the directory's bytes (up to
// `limit`) hold more, whatever count the end record gives.
struct RecordScan {
    std::vector<ZipEntry> entries;
    uint64_t end = 0;  // where the last record ends
};

RecordScan scanRecords(SourceWindow& window, uint64_t start, uint64_t limit, uint64_t expected) {
    RecordScan scan;
    scan.entries.reserve(
        static_cast<size_t>(std::min<uint64_t>(expected, (limit - start) / kCentralSize)));
    uint64_t pos = start;
    ZipEntry e;
    uint64_t next = 0;
    while (readCentralRecord(window, pos, limit, e, next)) {
        scan.entries.push_back(std::move(e));
        e = ZipEntry{};
        pos = next;
    }
    scan.end = pos;
    return scan;
}

std::string entriesText(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " Eintrag" : " Einträge");
}

// Where the central directory starts. The stated offset is tried first: when
// its records run exactly up to the end records, a wrong stated size is only
// a slip of the writer. Otherwise the directory is taken to end right before
// the end records, and any difference to the stated offset is data in front
// of the archive (a self-extractor stub, junk) that shifts every offset.
std::optional<Failure> readDirectory(SourceWindow& window, const EndRecord& end,
                                     ZipDirectory& dir) {
    uint64_t endOfDirectory = end.zip64 ? end.zip64Position : end.position;
    bool sizeFits = end.directorySize <= endOfDirectory;
    uint64_t actual = sizeFits ? endOfDirectory - end.directorySize : 0;
    uint64_t start = actual;
    RecordScan scan;
    bool found = false;
    if (!sizeFits || actual != end.directoryOffset) {
        if (end.directoryOffset <= endOfDirectory) {
            scan = scanRecords(window, end.directoryOffset, endOfDirectory, end.entries);
            found = !scan.entries.empty() && scan.end == endOfDirectory;
        }
        if (found) {
            start = end.directoryOffset;
            dir.warnings.push_back(
                "Die Größe des zentralen Verzeichnisses stimmt nicht: angegeben " +
                std::to_string(end.directorySize) + " Bytes, gefunden " +
                std::to_string(endOfDirectory - start) + " Bytes");
        } else if (!sizeFits) {
            return Failure{MessageCode::NotAnArchive,
                           "Die Größe des zentralen Verzeichnisses ist unmöglich"};
        } else if (end.directoryOffset > actual) {
            return Failure{MessageCode::NotAnArchive,
                           "Der Anfang des zentralen Verzeichnisses zeigt hinter das Verzeichnis"};
        }
    }
    if (!found) {
        scan = scanRecords(window, start, endOfDirectory, end.entries);
    }
    if (window.source().failed()) {
        return unreadable(window);
    }
    uint64_t count = scan.entries.size();
    if (count < end.entries) {
        if (end.entries > (endOfDirectory - start) / kCentralSize) {
            return Failure{MessageCode::NotAnArchive,
                           "Die Zahl der Einträge passt nicht zum zentralen Verzeichnis"};
        }
        return Failure{MessageCode::NotAnArchive,
                       count == 0 ? "Das zentrale Verzeichnis ist beschädigt"
                                  : "Das zentrale Verzeichnis ist abgeschnitten oder beschädigt"};
    }
    if (count > end.entries) {
        std::string text = "Das Archiv nennt " + entriesText(end.entries) +
                           ", das zentrale Verzeichnis enthält " + std::to_string(count);
        if (!end.zip64 && count > 0xFFFF && count % 0x10000 == end.entries) {
            text += " (die 16-Bit-Zahl des Endsatzes ist übergelaufen)";
        }
        dir.warnings.push_back(text + "; alle werden gelesen");
    }
    dir.prefixBytes = start - std::min(start, end.directoryOffset);
    dir.directoryStart = start;
    dir.entries = std::move(scan.entries);
    for (ZipEntry& e : dir.entries) {
        e.localHeaderOffset += dir.prefixBytes;
    }
    return std::nullopt;
}

// Names compare after backslashes are mapped the way the engine maps them
// for each name (some writers use one form in the local header and the
// other in the central directory).
std::string separatorsMapped(const ZipEntry& e, std::string_view name) {
    ZipEntry probe;
    probe.hostSystem = e.hostSystem;
    probe.rawName = std::string(name);
    if (backslashSeparates(probe)) {
        std::replace(probe.rawName.begin(), probe.rawName.end(), '\\', '/');
    }
    return probe.rawName;
}

bool sameName(const ZipEntry& e, std::string_view localName) {
    return localName == e.rawName ||
           separatorsMapped(e, localName) == separatorsMapped(e, e.rawName);
}

// Checks the local header and works out where the entry's data starts and
// that it ends before the central directory.
void checkLocalHeader(SourceWindow& window, uint64_t directoryStart, ZipEntry& e,
                      size_t readAhead) {
    if (e.localHeaderOffset > directoryStart || directoryStart - e.localHeaderOffset < kLocalSize) {
        e.localProblem = "Der lokale Kopf liegt außerhalb des Archivs";
        return;
    }
    ByteReader fixed = readerAt(window, e.localHeaderOffset, kLocalSize, readAhead);
    if (fixed.u32() != kLocalSig) {
        e.localProblem = window.source().failed()
                             ? readFailureText(window.source())
                             : "Der lokale Kopf ist beschädigt (falsche Signatur)";
        return;
    }
    fixed.skip(zipformat::local::kNameLength - 4);  // the signature is read
    uint16_t nameLength = fixed.u16();
    uint16_t extraLength = fixed.u16();
    size_t headerSize = kLocalSize + nameLength + extraLength;
    if (directoryStart - e.localHeaderOffset < headerSize) {
        e.localProblem = "Der lokale Kopf ist abgeschnitten";
        return;
    }
    ByteReader r = readerAt(window, e.localHeaderOffset, headerSize, readAhead);
    r.skip(kLocalSize);
    std::string_view name = r.bytes(nameLength);
    if (!r.ok()) {
        e.localProblem = readFailureText(window.source());
        return;
    }
    e.dataOffset = e.localHeaderOffset + headerSize;
    if (!sameName(e, name)) {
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

std::string readFailureText(const ArchiveSource& source) {
    return "Zip-Datei wurde während des Entpackens verändert oder ist nicht lesbar: " +
           source.failure();
}

DirectoryResult readZipDirectory(ArchiveSource& source) {
    DirectoryResult result;
    auto fail = [&](const Failure& f) {
        result.errorCode = static_cast<int32_t>(f.code);
        result.error = f.text;
        return result;
    };
    SourceWindow window(source);
    EndRecord end;
    if (auto f = readEndRecords(window, end)) {
        return fail(*f);
    }
    ZipDirectory& dir = result.directory;
    dir.comment = end.comment;
    if (auto f = readDirectory(window, end, dir)) {
        return fail(*f);
    }
    std::vector<ZipEntry>& entries = dir.entries;
    size_t last = 0;  // the furthest following header within reach of one read
    for (size_t i = 0; i < entries.size(); ++i) {
        uint64_t at = entries[i].localHeaderOffset;
        last = std::max(last, i);
        while (last + 1 < entries.size() && entries[last + 1].localHeaderOffset > at &&
               entries[last + 1].localHeaderOffset - at + kLocalReadAhead <= kLocalSpan) {
            ++last;
        }
        uint64_t reach = entries[last].localHeaderOffset >= at
                             ? entries[last].localHeaderOffset - at + kLocalReadAhead
                             : kLocalReadAhead;
        checkLocalHeader(window, dir.directoryStart, entries[i],
                         static_cast<size_t>(std::max<uint64_t>(reach, kLocalReadAhead)));
    }
    if (source.failed()) {
        return fail(unreadable(window));
    }
    if (entriesOverlap(dir.entries, dir.directoryStart)) {
        return fail({MessageCode::OverlappingEntries,
                     "Einträge des Archivs überlappen sich (als mögliche Zip-Bombe abgelehnt)"});
    }
    return result;
}

DirectoryResult readZipDirectory(const uint8_t* data, size_t size) {
    MemorySource source(data, size);
    return readZipDirectory(source);
}

}  // namespace unpacker
