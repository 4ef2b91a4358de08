// The central directory reader of TZipArchiver: List, the end record search,
// Zip64 end records and the text conversion of entry names and comments.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "encoding/name_decoder.h"
#include "encoding/unicode_path_field.h"
#include "zip/ZipArch.h"
#include "zip/ZipCodePage.h"
#include "zip/ZipSplitFile.h"

namespace {

constexpr std::int64_t EndRecordSize = EndOfCentralDirRecord::Size;
// The longest archive comment plus the end record in front of it.
constexpr std::int64_t SearchWindow = zipformat::kMaxEndRecordSize;
constexpr std::int64_t SectorSize = 512;
constexpr const char* SetLabelPrefix = "PKBACK# ";

constexpr int HostFat = 0;
constexpr int HostHpfs = 6;
constexpr int HostNtfs = 11;
constexpr int NtfsOemVersion = 50;

constexpr std::uint16_t Marker16 = zipformat::kZip64Marker16;
constexpr std::uint32_t Marker32 = zipformat::kZip64Marker32;

// The disk number a set label carries ("PKBACK# 003" is 3), 0 for any other label.
int LabelDiskNumber(const std::string& label) {
    const std::string prefix = SetLabelPrefix;
    if (label.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = label.substr(prefix.size(), 3);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(digits);
}

bool OnlyZeroBytes(const unsigned char* begin, const unsigned char* end) {
    return std::all_of(begin, end, [](unsigned char b) { return b == 0; });
}

bool HasZip64Markers(const EndOfCentralDirRecord& r) {
    return r.ThisDisk == Marker16 || r.CentralDirDisk == Marker16 ||
           r.EntriesOnThisDisk == Marker16 || r.TotalEntries == Marker16 ||
           r.CentralDirSize == Marker32 || r.CentralDirStart == Marker32;
}

// The end record and its Zip64 form give the directory's place in the same
// fields, only of different widths.
template <typename EndRecord, typename Location>
void TakeDirectoryPlace(const EndRecord& record, Location& location) {
    location.thisDisk = record.ThisDisk;
    location.centralDirDisk = record.CentralDirDisk;
    location.totalEntries = record.TotalEntries;
    location.centralDirSize = record.CentralDirSize;
    location.centralDirStart = record.CentralDirStart;
}

}  // namespace

void TZipArchiver::FireDirUpdate() {
    if (OnDirUpdate)
        OnDirUpdate(*this);
}

void TZipArchiver::List() {
    ClearEntries();
    storedTexts_.clear();
    nameChoice_ = {};
    physicalFileSize_ = 0;
    centralDirOffset_ = 0;
    archiveStartOffset_ = 0;
    archiveComment_.clear();
    spanned_ = false;

    if (!volumes_.fileExists(zipFilename_)) {
        FireDirUpdate();
        return;
    }

    toolkit_.setCursor(ScreenCursor::Hourglass);
    bool succeeded = false;
    std::uint64_t statedStart = 0;
    try {
        ReadDirectory(statedStart);
        succeeded = true;
    } catch (const EZipArchiver& e) {
        ReportException(e);
    } catch (const std::bad_alloc&) {
        ReportMessage(ZipMessage::OutOfMemory);
    } catch (...) {
        ReportMessage(ZipMessage::ListUnknownError);
    }
    DecodeEntryTexts();
    toolkit_.setCursor(ScreenCursor::Default);
    input_.Close();

    if (succeeded) {
        // Moves the lowest stated local header offset by however far the
        // directory really stands from where the end record puts it.
        // Unsigned arithmetic: a stated start from a Zip64 record may be any 64-bit value.
        archiveStartOffset_ =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(archiveStartOffset_) +
                                      static_cast<std::uint64_t>(centralDirOffset_) - statedStart);
    } else {
        zipFilename_.clear();
        archiveStartOffset_ = 0;
    }
    FireDirUpdate();
}

void TZipArchiver::ReadDirectory(std::uint64_t& statedStart) {
    workFileName_ = zipFilename_;
    driveRoot_ = volumes_.driveRoot(workFileName_);
    if (!CheckDrive())
        throw EZipArchiver::ForMessageText(ZipMessage::DriveNotAvailable, driveRoot_);

    EndOfCentralDirRecord record;
    EndRecordSearch(record, SearchMode::Strict);
    const DirectoryLocation location = LocateDirectory(record);

    lastDisk_ = static_cast<std::int32_t>(location.thisDisk);
    if (location.thisDisk > 0)
        spanned_ = true;
    currentDisk_ = static_cast<std::int32_t>(location.thisDisk);

    std::int64_t offset = 0;
    if (location.thisDisk == location.centralDirDisk) {
        // The end lies within the file, so only a Zip64 size beyond 2^62 could
        // overflow; such a directory cannot fit, and -1 makes the seek fail.
        constexpr std::uint64_t Limit = std::uint64_t{1} << 62;
        offset = location.centralDirSize < Limit
                     ? location.centralDirEnd - static_cast<std::int64_t>(location.centralDirSize)
                     : -1;
    } else {
        SwitchToDisk(static_cast<std::int32_t>(location.centralDirDisk));
        archiveFileSize_ = input_.Length();
        offset = static_cast<std::int64_t>(location.centralDirStart);
    }
    statedStart = location.centralDirStart;

    // A directory whose records run from the stated offset exactly up to its
    // end only has a wrong size; taking it for leading data would miss it.
    if (location.thisDisk == location.centralDirDisk &&
        static_cast<std::int64_t>(location.centralDirStart) != offset &&
        location.centralDirStart < static_cast<std::uint64_t>(location.centralDirEnd) &&
        HeadersEndAt(static_cast<std::int64_t>(location.centralDirStart), location.centralDirEnd))
        offset = static_cast<std::int64_t>(location.centralDirStart);
    centralDirOffset_ = offset;

    archiveStartOffset_ = archiveFileSize_ == EndRecordSize ? 0 : archiveFileSize_;
    structureWarning_ = false;
    const bool sizeDiffers =
        location.thisDisk == location.centralDirDisk &&
        location.centralDirEnd - offset != static_cast<std::int64_t>(location.centralDirSize);
    if (sizeDiffers || static_cast<std::int64_t>(location.centralDirStart) != offset) {
        structureWarning_ = true;
        ReportMessage(ZipMessage::StructureWarning);
    }

    if (input_.Seek(offset, SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(ZipMessage::ArchiveSeekError, true);
    ReadCentralHeaders(location);
    lastDisk_ = static_cast<std::int32_t>(location.thisDisk);
}

TZipArchiver::DirectoryLocation TZipArchiver::LocateDirectory(const EndOfCentralDirRecord& record) {
    DirectoryLocation location;
    TakeDirectoryPlace(record, location);
    // On the disk of the end record the directory ends right before it; for
    // a record found by the quick test the comment length is not subtracted
    // from the file's length, which shows as a structure warning.
    location.centralDirEnd = archiveFileSize_ - EndRecordSize - record.CommentLength;

    DirectoryLocation wide = location;
    if (ReadZip64Location(wide)) {
        auto pick = [](auto narrow, auto marker, auto value) {
            return narrow == marker ? value : static_cast<decltype(value)>(narrow);
        };
        location.thisDisk = pick(record.ThisDisk, Marker16, wide.thisDisk);
        location.centralDirDisk = pick(record.CentralDirDisk, Marker16, wide.centralDirDisk);
        location.totalEntries = pick(record.TotalEntries, Marker16, wide.totalEntries);
        location.centralDirSize = pick(record.CentralDirSize, Marker32, wide.centralDirSize);
        location.centralDirStart = pick(record.CentralDirStart, Marker32, wide.centralDirStart);
        location.centralDirEnd = wide.centralDirEnd;
    } else if (HasZip64Markers(record) && wide.centralDirEnd < 0) {
        // A locator announced a Zip64 record that cannot be read.
        throw EZipArchiver::ForMessage(ZipMessage::EndRecordReadError, true);
    }
    return location;
}

// Reads the Zip64 locator right before the end record and the Zip64 end
// record it names. True when both are there; `location` then holds the
// record's values and the position where the directory ends (the Zip64
// record's real position, which also absorbs data in front of the archive).
// Sets centralDirEnd to -1 when a locator is there but its record is not.
bool TZipArchiver::ReadZip64Location(DirectoryLocation& location) {
    const std::int64_t locatorAt = endRecordOffset_ - static_cast<std::int64_t>(Zip64Locator::Size);
    if (locatorAt < 0)
        return false;
    unsigned char image[Zip64EndOfCentralDirRecord::Size];
    if (input_.Seek(locatorAt, SeekOrigin::Begin) < 0 ||
        input_.Read(image, Zip64Locator::Size) != Zip64Locator::Size)
        return false;
    const Zip64Locator locator = Zip64Locator::Parse(image);
    if (locator.Signature != ZipSignature::Zip64Locator)
        return false;

    // The record usually stands right before the locator; with data in front
    // of the archive the stated offset misses it, so that place is tried first.
    const std::int64_t adjacent =
        locatorAt - static_cast<std::int64_t>(Zip64EndOfCentralDirRecord::Size);
    const std::int64_t stated = locator.RecordOffset > static_cast<std::uint64_t>(INT64_MAX)
                                    ? -1
                                    : static_cast<std::int64_t>(locator.RecordOffset);
    for (std::int64_t at : {adjacent, stated}) {
        if (at < 0 || at >= locatorAt)
            continue;
        if (input_.Seek(at, SeekOrigin::Begin) < 0 ||
            input_.Read(image, sizeof image) != sizeof image)
            continue;
        const auto record = Zip64EndOfCentralDirRecord::Parse(image);
        if (record.Signature != ZipSignature::Zip64EndOfCentralDir)
            continue;
        TakeDirectoryPlace(record, location);
        location.centralDirEnd = at;
        return true;
    }
    location.centralDirEnd = -1;
    return false;
}

void TZipArchiver::ReadCentralHeaders(const DirectoryLocation& location) {
    // Each header takes at least 46 bytes, so a count that lies cannot make
    // the list reserve more than the directory could hold.
    const std::uint64_t plausible = location.centralDirSize / CentralFileHeader::Size + 1;
    entries_.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(std::min(location.totalEntries, plausible), 1u << 20)));
    for (std::uint64_t i = 0; i < location.totalEntries; ++i)
        ReadOneHeader(location);
    // Writers that let the 16-bit count wrap past 65,535, or state too few
    // entries, leave records after the counted ones: they are read while the
    // directory holds more, and the disagreement is reported.
    std::uint64_t found = location.totalEntries;
    while (MoreHeadersFollow(location)) {
        ReadOneHeader(location);
        ++found;
    }
    if (found != location.totalEntries) {
        std::string detail = "angegeben " + std::to_string(location.totalEntries) + ", gefunden " +
                             std::to_string(found);
        if (location.totalEntries <= Marker16 && found > Marker16 &&
            found % 0x10000 == location.totalEntries)
            detail += " (die 16-Bit-Zahl ist übergelaufen)";
        ReportException(EZipArchiver::ForMessageText(ZipMessage::EntryCountMismatch, detail));
    }
}

// Whether another central header starts at the current position, inside the
// directory on the disk of the end record.
bool TZipArchiver::MoreHeadersFollow(const DirectoryLocation& location) {
    const std::int64_t at = input_.Position();
    if (currentDisk_ != static_cast<std::int64_t>(location.thisDisk) ||
        at + static_cast<std::int64_t>(CentralFileHeader::Size) > location.centralDirEnd)
        return false;
    unsigned char head[4];
    const bool header = input_.Read(head, sizeof head) == sizeof head &&
                        ReadLe32(head) == ZipSignature::CentralFile;
    if (input_.Seek(at, SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(10201, true);
    return header;
}

// Whether central headers, one after another from `start`, end exactly at `end`.
bool TZipArchiver::HeadersEndAt(std::int64_t start, std::int64_t end) {
    std::int64_t at = start;
    unsigned char image[CentralFileHeader::Size];
    while (at < end) {
        if (input_.Seek(at, SeekOrigin::Begin) < 0 ||
            input_.Read(image, sizeof image) != sizeof image)
            return false;
        const CentralFileHeader header = CentralFileHeader::Parse(image);
        if (header.Signature != ZipSignature::CentralFile)
            return false;
        at += static_cast<std::int64_t>(CentralFileHeader::Size) + header.NameLength +
              header.ExtraLength + header.CommentLength;
    }
    return at == end;
}

void TZipArchiver::ReadOneHeader(const DirectoryLocation& location) {
    unsigned char image[CentralFileHeader::Size];
    // A fixed header is never joined from two disks: a short read at the end
    // of a disk drops its bytes and reads the header from the next disk.
    while (input_.Read(image, sizeof image) != sizeof image) {
        if (currentDisk_ >= static_cast<std::int64_t>(location.thisDisk))
            throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderReadError, true);
        SwitchToDisk(currentDisk_ + 1);
    }
    const CentralFileHeader header = CentralFileHeader::Parse(image);
    if (header.Signature != ZipSignature::CentralFile)
        throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderSignature, true);

    std::string name(header.NameLength, '\0');
    if (input_.Read(name.data(), name.size()) != name.size())
        throw EZipArchiver::ForMessage(ZipMessage::CentralNameReadError, true);

    madeByVersion_ = header.MadeByVersion;
    madeByHost_ = header.MadeByHost;

    // Names and comments keep their stored bytes until every name is read:
    // the code page is chosen over the whole archive (DecodeEntryTexts).
    entries_.push_back(ZipDirEntry::FromHeader(header));
    ZipDirEntry& entry = entries_.back();
    entry.FileName = SlashesToBackslashes(name);
    storedTexts_.push_back({std::move(name), {}, std::nullopt});

    // The extra field is read only for the Zip64 values; otherwise it is
    // passed over like a seek, which may go past the end of the file.
    std::vector<unsigned char> extra(header.ExtraLength);
    const std::int64_t extraEnd = input_.Position() + header.ExtraLength;
    const std::size_t extraRead = input_.Read(extra.data(), extra.size());
    ApplyZip64Extra(entry, extra.data(), extraRead);
    storedTexts_.back().unicodeName = nameenc::unicodePathField(
        std::string_view(reinterpret_cast<const char*>(extra.data()), extraRead),
        storedTexts_.back().name);
    if (input_.Seek(extraEnd, SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(ZipMessage::ArchiveSeekError, true);

    if (header.CommentLength > 0) {
        entry.FileComment.assign(header.CommentLength, '\0');
        if (input_.Read(entry.FileComment.data(), header.CommentLength) != header.CommentLength) {
            entry.FileComment.clear();
            throw EZipArchiver::ForMessage(ZipMessage::FileCommentReadError, true);
        }
        storedTexts_.back().comment = entry.FileComment;
    }

    if (entry.LocalHeaderOffset < static_cast<std::uint64_t>(archiveStartOffset_))
        archiveStartOffset_ = static_cast<std::int64_t>(entry.LocalHeaderOffset);
}

bool TZipArchiver::EndRecordSearch(EndOfCentralDirRecord& record, SearchMode mode) {
    const bool strict = mode == SearchMode::Strict;
    archiveComment_.clear();
    endRecordOffset_ = 0;

    input_.Open(OpenArchiveFile(volumes_, workFileName_));
    if (!input_.IsOpen()) {
        if (strict)
            throw EZipArchiver::ForMessage(ZipMessage::FileNotFound, true);
        ReportMessage(ZipMessage::ArchiveOpenFailed);
        return false;
    }

    const int labelDisk = LabelDiskNumber(volumeLabel_);

    bool firstDisk = false;
    unsigned char head[4];
    if (input_.Read(head, 4) == 4 && ReadLe32(head) == ZipSignature::SpanMarker &&
        input_.Read(head, 4) == 4 && ReadLe32(head) == ZipSignature::LocalFile) {
        firstDisk = true;
        spanned_ = true;
    }

    const std::int64_t length = input_.Length();
    if (length >= EndRecordSize) {
        archiveFileSize_ = length;
        physicalFileSize_ = length;
        unsigned char image[EndOfCentralDirRecord::Size];
        input_.Seek(length - EndRecordSize, SeekOrigin::Begin);
        if (input_.Read(image, sizeof image) == sizeof image &&
            ReadLe32(image) == ZipSignature::EndOfCentralDir) {
            endRecordOffset_ = length - EndRecordSize;
            record = EndOfCentralDirRecord::Parse(image);
            return true;
        }
        try {
            if (FindEndRecordBackwards(record))
                return true;
        } catch (const EZipArchiver&) {
            if (strict)
                throw;
        } catch (const std::bad_alloc&) {
            if (strict)
                throw;
        }
    }

    if (!strict)
        return false;
    if (!firstDisk && labelDisk != 0)
        throw EZipArchiver::ForMessageNumber(ZipMessage::MiddleDiskGiven, labelDisk);
    if (firstDisk && labelDisk == 1)
        throw EZipArchiver::ForMessage(ZipMessage::FirstDiskGiven, true);
    if (firstDisk)
        throw EZipArchiver::ForMessage(ZipMessage::FirstFileGiven, true);
    throw EZipArchiver::ForMessage(ZipMessage::NotAZipArchive, true);
}

// Scans the last 65,557 bytes of the file backwards for the end record; the
// hit nearest the end wins, even inside a comment.
bool TZipArchiver::FindEndRecordBackwards(EndOfCentralDirRecord& record) {
    const std::int64_t window = std::min(SearchWindow, archiveFileSize_);
    // One spare zero byte ends a comment that runs up to the end of the file.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(window) + 1, 0);
    if (input_.Seek(archiveFileSize_ - window, SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(ZipMessage::InputSeekError, true);
    if (input_.Read(buffer.data(), static_cast<std::size_t>(window)) !=
        static_cast<std::size_t>(window))
        throw EZipArchiver::ForMessage(ZipMessage::EndRecordReadError, true);

    // The quick test has already tried the last 22 bytes.
    for (std::int64_t p = window - EndRecordSize - 1; p >= 0; --p) {
        const unsigned char* at = buffer.data() + p;
        if (ReadLe32(at) != ZipSignature::EndOfCentralDir)
            continue;

        endRecordOffset_ = archiveFileSize_ - window + p;
        record = EndOfCentralDirRecord::Parse(at);
        const std::int64_t end = p + EndRecordSize + record.CommentLength;
        if (end != window) {
            archiveFileSize_ = endRecordOffset_ + EndRecordSize + record.CommentLength;
            const std::int64_t tail = physicalFileSize_ - archiveFileSize_;
            // Zero fill up to the next sector boundary is what some writers
            // leave behind; anything else after the comment is worth a warning.
            const bool sectorFill = physicalFileSize_ % SectorSize == 0 && tail >= 0 &&
                                    tail < SectorSize &&
                                    OnlyZeroBytes(buffer.data() + end, buffer.data() + window);
            if (!sectorFill)
                ReportMessage(ZipMessage::UnknownTrailingData);
        }
        if (record.CommentLength > 0) {
            const auto* text = reinterpret_cast<const char*>(at + EndRecordSize);
            const std::size_t available = static_cast<std::size_t>(window - p - EndRecordSize);
            const std::size_t limit = std::min<std::size_t>(record.CommentLength, available);
            archiveComment_.assign(text, strnlen(text, limit));
        }
        return true;
    }
    return false;
}

bool TZipArchiver::OemConversionApplies(int host, int version) const {
    return codePage_ == CodePageOpts::cpOEM ||
           (codePage_ == CodePageOpts::cpAuto && host == HostFat) || host == HostHpfs ||
           (host == HostNtfs && version == NtfsOemVersion);
}

std::string TZipArchiver::OemTextToAnsi(const std::string& text) const {
    return OemConversionApplies(madeByHost_, madeByVersion_) ? Ibm437ToUtf8(text) : text;
}

// Decodes the names and comments List has read, with one encoding for the
// whole archive: the NameEncoding setting, or the code page the names read
// best in. `CodePage` cpNone still leaves the bytes of entries the OEM rule
// does not convert untouched (under Auto only), as it always did.
void TZipArchiver::DecodeEntryTexts() {
    const std::size_t count = std::min(entries_.size(), storedTexts_.size());
    const bool automatic = nameEncoding_ == nameenc::NameEncoding::Auto;
    auto keepsBytes = [&](const ZipDirEntry& entry) {
        return automatic && codePage_ == CodePageOpts::cpNone &&
               !OemConversionApplies(entry.MadeByHost, entry.MadeByVersion);
    };
    std::vector<nameenc::NameSample> samples;
    for (std::size_t i = 0; automatic && i < count; ++i) {
        const StoredTexts& stored = storedTexts_[i];
        const bool utf8 = (entries_[i].Flags & ZipFlagUtf8) != 0;
        if (!keepsBytes(entries_[i]) &&
            nameenc::needsGuess(stored.name, utf8, stored.unicodeName.has_value()))
            samples.push_back({stored.name, {}});
    }
    nameChoice_ = nameenc::chooseEncoding(nameEncoding_, samples);

    nameenc::NameDecoder decoder(nameChoice_);
    for (std::size_t i = 0; i < count; ++i) {
        ZipDirEntry& entry = entries_[i];
        const StoredTexts& stored = storedTexts_[i];
        if (keepsBytes(entry))
            continue;
        const bool utf8 = (entry.Flags & ZipFlagUtf8) != 0;
        entry.FileName =
            SlashesToBackslashes(decoder.decode(stored.name, utf8, stored.unicodeName));
        if (!stored.comment.empty())
            entry.FileComment = decoder.decodeComment(stored.comment, utf8);
    }
    storedTexts_.clear();
    storedTexts_.shrink_to_fit();
}

// Entry names already use '/', the folder separator of this platform; the
// mapping stays one place so that a platform with another separator changes it here.
std::string TZipArchiver::SlashesToBackslashes(const std::string& text) {
    return text;
}
