// The rejoin of a multi-disk set (ReadSpan): three passes over the disks
// copy every entry and the central directory into one single-disk archive,
// with the disk numbers and offsets rewritten for the new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/unique_fd.h"
#include "zip/ZipArch.h"
#include "zip/ZipFiles.h"
#include "zip/ZipSpanRecords.h"
#include "zip/ZipTrash.h"

namespace {

// Every byte is streamed through one buffer of this size.
constexpr std::size_t SpanChunk = 8192;
constexpr std::size_t SpanMarkerSize = zipformat::kSpanMarkerSize;
constexpr std::uint16_t DescriptorFlag = zipformat::kFlagDataDescriptor;
constexpr std::uint32_t Marker32 = zipformat::kZip64Marker32;
constexpr std::uint16_t Marker16 = zipformat::kZip64Marker16;

// Field offsets in the fixed part of each record.
namespace LocalAt {
constexpr std::size_t Size = zipformat::kLocalHeaderSize;
constexpr std::size_t Flags = zipformat::local::kFlags;
constexpr std::size_t CompressedSize = zipformat::local::kCompressedSize;
constexpr std::size_t NameLength = zipformat::local::kNameLength;
constexpr std::size_t ExtraLength = zipformat::local::kExtraLength;
}  // namespace LocalAt

namespace CentralAt {
constexpr std::size_t Size = CentralFileHeader::Size;
constexpr std::size_t CompressedSize = zipformat::central::kCompressedSize;
constexpr std::size_t NameLength = zipformat::central::kNameLength;
constexpr std::size_t ExtraLength = zipformat::central::kExtraLength;
constexpr std::size_t CommentLength = zipformat::central::kCommentLength;
constexpr std::size_t StartDisk = zipformat::central::kStartDisk;
constexpr std::size_t LocalHeaderOffset = zipformat::central::kLocalHeaderOffset;
}  // namespace CentralAt

bool HasZip64Markers(const EndOfCentralDirRecord& r) {
    return r.ThisDisk == Marker16 || r.CentralDirDisk == Marker16 ||
           r.EntriesOnThisDisk == Marker16 || r.TotalEntries == Marker16 ||
           r.CentralDirSize == Marker32 || r.CentralDirStart == Marker32;
}

// Names are matched without regard to the case of A to Z only.
std::string FoldedName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The name as a text: the stored bytes up to a zero byte.
std::string NameText(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// The folder part of a file name, with its final '/'.
std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : name.substr(0, slash + 1);
}

std::string WithZipExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + ".zip";
}

// Removes `name`, to the trash when the deletion may be undone. -1 when no
// such file exists, 0 when it is gone, 1 when it could not be removed.
int ShellDeleteFile(const std::string& name, DeleteOpts how) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0)
        return -1;
    // Only a file stands in the way of the output; a folder is never removed.
    if (S_ISDIR(info.st_mode))
        return 1;
    if (how == DeleteOpts::htdAllowUndo)
        return MoveToTrash(name) ? 0 : 1;
    return unlink(name.c_str()) == 0 ? 0 : 1;
}

}  // namespace

// One rejoin of a multi-disk set: everything that lives from the start of
// ReadSpan to its end. The disk layer, the reports and the events stay the
// component's; the output file, the header table and the name buckets are
// the rejoin's own and are gone when it ends.
class SpanRejoin {
  public:
    explicit SpanRejoin(TZipArchiver& owner) : z_(owner) { z_.rejoin_ = this; }
    // A copy that was not finished is removed on every way out.
    ~SpanRejoin() {
        RemoveOutput();
        z_.rejoin_ = nullptr;
    }
    SpanRejoin(const SpanRejoin&) = delete;
    SpanRejoin& operator=(const SpanRejoin&) = delete;

    std::int32_t Run(const std::string& source, std::string& output);

    bool CopyProgress() const { return copyProgress_; }
    int OutputHandle() const { return output_.get(); }

  private:
    // One central directory entry while the set is rejoined; sizes and
    // offsets hold the Zip64 values where the header carries markers.
    struct HeaderRecord {
        std::uint64_t LocalOffset = 0;
        bool Placed = false;  // its local header has been copied
        std::uint16_t NameLength = 0;
        std::string EntryName;  // as stored in the archive
        std::uint64_t CompressedSize = 0;
        std::uint64_t UncompressedSize = 0;
        std::uint32_t Crc32 = 0;
    };
    // The records of one name, with the first one not yet placed.
    struct NameBucket {
        std::vector<std::size_t> records;
        std::size_t next = 0;
    };
    // Where the last disk's end records put the central directory, widened
    // to 64 bits by the Zip64 end record when the set has one.
    struct SetEnd {
        EndOfCentralDirRecord record;
        std::int64_t endRecordOffset = 0;  // on the last disk
        bool zip64 = false;
        std::uint16_t madeBy = 45;
        std::uint16_t needed = 45;
        std::uint32_t lastDisk = 0;
        std::uint32_t centralDirDisk = 0;
        std::uint64_t totalEntries = 0;
        std::uint64_t centralDirSize = 0;
        std::uint64_t centralDirStart = 0;
    };
    // What happens to bytes passed over on the disks.
    enum class Transfer { Write, Skip, Keep };

    void RejoinSet(std::string& output);
    void OpenOutput(std::string& output);
    void FindLastDisk(EndOfCentralDirRecord& record);
    SetEnd ReadSetEnd(const EndOfCentralDirRecord& record);
    void SetLastDisk(std::uint32_t disk);
    bool ReadZip64End(const Zip64Locator& locator, std::int64_t locatorAt, SetEnd& end);
    void TakeArchiveDate();
    std::uint64_t LearnEntries(const SetEnd& end);
    void CopyOneEntry();
    void CopyDataDescriptor(const HeaderRecord& entry, bool zip64);
    void ReadCopiedHeader(unsigned char* header, std::size_t size, std::uint32_t signature,
                          int shortId, int signatureId);
    std::string ReadRecordName(std::uint16_t length, int id);
    std::size_t ReadInput(void* buffer, std::size_t count);
    void FillLookahead(std::size_t count);
    bool AtEndOfInput();
    CopyDirectory CopyCentralDirectory(const SetEnd& end);
    void WriteEndRecords(const SetEnd& end, const CopyDirectory& directory);
    void CopyArchiveComment(const SetEnd& end);
    void FinishOutput(std::int32_t result, std::string& output);
    void RemoveOutput();
    std::size_t FindHeaderRecord(const std::string& name, bool placing);
    std::size_t TakeUnplaced(NameBucket& bucket) const;
    void WriteChecked(const void* bytes, std::size_t count, int id);
    void WriteInChunks(const std::string& bytes, int id);
    EZipArchiver WriteFault(int id, int error) const;
    EZipArchiver DiskFull(const std::string& folder) const;
    void StopWhenCancelled() const;
    std::string TransferSpanBytes(std::uint64_t count, int id, Transfer what);
    void CopySpanBytes(std::uint64_t count, int id) {
        TransferSpanBytes(count, id, Transfer::Write);
    }

    TZipArchiver& z_;
    UniqueFd output_;
    std::string source_;      // the last disk's file, as the caller named it
    std::string outputName_;  // the file output_ writes, removed unless the rejoin succeeds
    std::uint64_t outputPosition_ = 0;
    bool copyProgress_ = false;
    bool archiveDateKnown_ = false;
    timespec archiveDate_{};
    // Bytes read ahead of the copy (to see how long a data descriptor is);
    // every read takes them first.
    std::string lookahead_;
    std::vector<HeaderRecord> headerTable_;
    std::unordered_map<std::string, NameBucket> exactNames_;   // by the name as stored
    std::unordered_map<std::string, NameBucket> foldedNames_;  // by the name in lower case
};

std::int32_t TZipArchiver::ReadSpan(const std::string& source, std::string& output) {
    return SpanRejoin(*this).Run(source, output);
}

bool TZipArchiver::CopyProgress() const {
    return rejoin_ && rejoin_->CopyProgress();
}

int TZipArchiver::OutputHandle() const {
    return rejoin_ ? rejoin_->OutputHandle() : -1;
}

std::int32_t SpanRejoin::Run(const std::string& source, std::string& output) {
    std::int32_t result = 0;
    z_.extractBusy_ = true;
    z_.driveRoot_ = z_.volumes_.driveRoot(source);
    z_.currentDisk_ = -1;
    z_.forceDiskPrompt_ = false;
    z_.workFileName_ = source;
    source_ = source;
    z_.input_.Close();
    z_.toolkit_.setCursor(ScreenCursor::Hourglass);

    try {
        try {
            RejoinSet(output);
        } catch (const EZipArchiver& e) {
            result = -7;
            z_.ReportException(e);
        } catch (const std::bad_alloc&) {
            result = -8;
            z_.ReportMessage(ZipMessage::OutOfMemory);
        } catch (...) {
            result = -9;
            z_.ReportMessage(ZipMessage::SpanUnknownError);
        }
        copyProgress_ = false;
        if (z_.OnProgress)
            z_.OnProgress(z_, ProgressType::BatchFinished, std::string(), 0);
    } catch (...) {
        // A handler that fails while a fault is reported must not keep the
        // files open; the run counts as failed.
        if (result == 0)
            result = -9;
    }
    copyProgress_ = false;
    z_.input_.Close();
    FinishOutput(result, output);
    z_.extractBusy_ = false;
    z_.toolkit_.setCursor(ScreenCursor::Default);
    return result;
}

void SpanRejoin::RejoinSet(std::string& output) {
    OpenOutput(output);

    EndOfCentralDirRecord record;
    FindLastDisk(record);
    TakeArchiveDate();
    const SetEnd end = ReadSetEnd(record);
    const std::uint64_t total = LearnEntries(end);

    z_.SwitchToDisk(0);
    copyProgress_ = true;
    if (z_.OnProgress) {
        z_.OnProgress(z_, ProgressType::FileCountKnown, std::string(),
                      static_cast<std::int64_t>(end.totalEntries));
        z_.OnProgress(z_, ProgressType::ByteTotalKnown, std::string(),
                      static_cast<std::int64_t>(total));
    }
    unsigned char marker[SpanMarkerSize];
    if (ReadInput(marker, sizeof marker) != sizeof marker ||
        ReadLe32(marker) != ZipSignature::SpanMarker)
        throw EZipArchiver::ForMessage(ZipMessage::SpanMarkerReadError, true);
    for (std::uint64_t n = 0; n < end.totalEntries; ++n)
        CopyOneEntry();
    copyProgress_ = false;

    const CopyDirectory directory = CopyCentralDirectory(end);
    WriteEndRecords(end, directory);
    CopyArchiveComment(end);
}

void SpanRejoin::OpenOutput(std::string& output) {
    // An existing folder named without its final '/' is still a folder.
    if (!output.empty() && output.back() != '/' && IsFolder(output))
        output += '/';
    if (output.empty() || output.back() == '/') {
        // The file is made under a fresh unique name in one step, so no other
        // process can put a file or link of that name in its place.
        std::string name = output + "zipXXXXXX.zip";
        output_.reset(mkstemps(name.data(), 4));
        if (!output_.valid() && (errno == ENOSPC || errno == EDQUOT))
            throw DiskFull(FolderOf(name));
        if (!output_.valid())
            throw EZipArchiver::ForMessage(ZipMessage::TempFileCreateFailed, true);
        output = name;
        outputName_ = name;
        return;
    }
    ShellDeleteFile(output, z_.howToDelete_);
    output = WithZipExtension(output);
    output_.reset(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!output_.valid())
        throw EZipArchiver::ForMessage(ZipMessage::OutputCreateFailed, true);
    outputName_ = output;
}

void SpanRejoin::FindLastDisk(EndOfCentralDirRecord& record) {
    bool firstRound = true;
    DriveKind kind = DriveKind::Removable;
    for (;;) {
        if (!firstRound && HoldsPartFiles(kind)) {
            // Part files cannot be swapped: the file named is not the last one.
            const std::int32_t number = z_.PartNumberOf(z_.workFileName_);
            if (number == 1)
                throw EZipArchiver::ForMessage(ZipMessage::FirstDiskGiven, true);
            throw EZipArchiver::ForMessageNumber(ZipMessage::MiddleDiskGiven, number);
        }
        firstRound = false;
        kind = z_.PromptForDisk();
        z_.forceDiskPrompt_ = true;
        if (z_.EndRecordSearch(record, SearchMode::Quiet))
            return;
        z_.input_.Close();
    }
}

void SpanRejoin::TakeArchiveDate() {
    struct stat info;
    archiveDateKnown_ = stat(z_.workFileName_.c_str(), &info) == 0;
    if (archiveDateKnown_)
        archiveDate_ = info.st_mtim;
}

// The last disk is the one open now. Its end record, and the Zip64 end
// record its locator names, tell where the directory lies.
SpanRejoin::SetEnd SpanRejoin::ReadSetEnd(const EndOfCentralDirRecord& record) {
    SetEnd end;
    end.record = record;
    end.endRecordOffset = z_.endRecordOffset_;
    end.lastDisk = record.ThisDisk;
    end.centralDirDisk = record.CentralDirDisk;
    end.totalEntries = record.TotalEntries;
    end.centralDirSize = record.CentralDirSize;
    end.centralDirStart = record.CentralDirStart;

    // The last disk is the one open now.
    SetLastDisk(end.lastDisk);

    const std::int64_t locatorAt = end.endRecordOffset - std::int64_t{Zip64Locator::Size};
    unsigned char image[Zip64Locator::Size];
    Zip64Locator locator;
    if (locatorAt >= 0 && z_.input_.Seek(locatorAt, SeekOrigin::Begin) >= 0 &&
        z_.input_.Read(image, sizeof image) == sizeof image)
        locator = Zip64Locator::Parse(image);
    if (locator.Signature == ZipSignature::Zip64Locator) {
        // The locator counts the disks, so it names the last one even where
        // the end record holds the marker.
        if (record.ThisDisk == Marker16 && locator.TotalDisks > 0) {
            end.lastDisk = locator.TotalDisks - 1;
            SetLastDisk(end.lastDisk);
        }
        end.zip64 = ReadZip64End(locator, locatorAt, end);
    }
    if (!end.zip64 && HasZip64Markers(record))
        throw EZipArchiver::ForMessage(ZipMessage::EndRecordReadError, true);

    return end;
}

// A short read of the directory on the last disk must not count as a disk
// before it, so the disk open now is taken as the last one.
void SpanRejoin::SetLastDisk(std::uint32_t disk) {
    z_.lastDisk_ = static_cast<std::int32_t>(std::min<std::uint32_t>(disk, INT32_MAX));
    z_.currentDisk_ = z_.lastDisk_;
}

// Reads the Zip64 end record the locator names: right before the locator
// when it is on the last disk (where data in front of the set would make the
// stated offset miss it), else where the locator says. The values the end
// record holds as markers are taken from it.
bool SpanRejoin::ReadZip64End(const Zip64Locator& locator, std::int64_t locatorAt, SetEnd& end) {
    std::vector<std::int64_t> places;
    if (locator.RecordDisk == end.lastDisk) {
        places.push_back(locatorAt - std::int64_t{Zip64EndOfCentralDirRecord::Size});
    } else {
        z_.SwitchToDisk(
            static_cast<std::int32_t>(std::min<std::uint32_t>(locator.RecordDisk, INT32_MAX)));
    }
    if (locator.RecordOffset <= static_cast<std::uint64_t>(INT64_MAX))
        places.push_back(static_cast<std::int64_t>(locator.RecordOffset));
    unsigned char image[Zip64EndOfCentralDirRecord::Size];
    for (std::int64_t at : places) {
        if (at < 0 || z_.input_.Seek(at, SeekOrigin::Begin) < 0 ||
            z_.input_.Read(image, sizeof image) != sizeof image)
            continue;
        const auto wide = Zip64EndOfCentralDirRecord::Parse(image);
        if (wide.Signature != ZipSignature::Zip64EndOfCentralDir)
            continue;
        const EndOfCentralDirRecord& r = end.record;
        end.madeBy = ReadLe16(image + 12);
        end.needed = ReadLe16(image + 14);
        if (r.CentralDirDisk == Marker16)
            end.centralDirDisk = wide.CentralDirDisk;
        if (r.TotalEntries == Marker16)
            end.totalEntries = wide.TotalEntries;
        if (r.CentralDirSize == Marker32)
            end.centralDirSize = wide.CentralDirSize;
        if (r.CentralDirStart == Marker32)
            end.centralDirStart = wide.CentralDirStart;
        return true;
    }
    return false;
}

std::uint64_t SpanRejoin::LearnEntries(const SetEnd& end) {
    if (end.centralDirDisk != static_cast<std::uint32_t>(z_.currentDisk_))
        z_.SwitchToDisk(
            static_cast<std::int32_t>(std::min<std::uint32_t>(end.centralDirDisk, INT32_MAX)));
    if (end.centralDirStart > static_cast<std::uint64_t>(INT64_MAX) ||
        z_.input_.Seek(static_cast<std::int64_t>(end.centralDirStart), SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(ZipMessage::InputSeekError, true);
    // Each header takes at least 46 bytes, so a count that lies cannot make
    // the table reserve more than the directory could hold.
    headerTable_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
        {end.totalEntries, end.centralDirSize / CentralAt::Size + 1, 1u << 20})));
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < end.totalEntries; ++i) {
        unsigned char image[CentralAt::Size];
        // A header is never joined from two disks: a short read drops its
        // bytes and reads the header from the start of the next disk.
        while (ReadInput(image, sizeof image) != sizeof image) {
            if (z_.currentDisk_ >= z_.lastDisk_)
                throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderReadError, true);
            z_.SwitchToDisk(z_.currentDisk_ + 1);
        }
        const CentralFileHeader header = CentralFileHeader::Parse(image);
        if (header.Signature != ZipSignature::CentralFile)
            throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderSignature, true);
        const std::string name =
            ReadRecordName(header.NameLength, ZipMessage::CentralNameReadError);
        const std::string extra = TransferSpanBytes(
            header.ExtraLength, ZipMessage::CentralExtraReadError, Transfer::Keep);
        TransferSpanBytes(header.CommentLength, ZipMessage::FileCommentReadError, Transfer::Skip);

        ZipDirEntry sizes = ZipDirEntry::FromHeader(header);
        ApplyZip64Extra(sizes, reinterpret_cast<const unsigned char*>(extra.data()), extra.size());
        HeaderRecord& entry = headerTable_.emplace_back();
        entry.NameLength = header.NameLength;
        entry.EntryName = NameText(name);
        entry.CompressedSize = sizes.CompressedSize;
        entry.UncompressedSize = sizes.UncompressedSize;
        entry.Crc32 = header.Crc32;
        exactNames_[entry.EntryName].records.push_back(i);
        foldedNames_[FoldedName(entry.EntryName)].records.push_back(i);

        total +=
            header.NameLength + entry.CompressedSize + header.ExtraLength + header.CommentLength;
    }
    return total;
}

// The copy passes read each record's fixed part whole. Only the end of a disk
// may cut it short; the record then starts again on the next disk.
void SpanRejoin::ReadCopiedHeader(unsigned char* header, std::size_t size, std::uint32_t signature,
                                  int shortId, int signatureId) {
    while (ReadInput(header, size) != size) {
        if (!AtEndOfInput())
            throw EZipArchiver::ForMessage(shortId, true);
        z_.SwitchToDisk(z_.currentDisk_ + 1);
    }
    if (ReadLe32(header) != signature)
        throw EZipArchiver::ForMessage(signatureId, true);
}

std::string SpanRejoin::ReadRecordName(std::uint16_t length, int id) {
    std::string name(length, '\0');
    if (ReadInput(name.data(), length) != length)
        throw EZipArchiver::ForMessage(id, true);
    return name;
}

std::size_t SpanRejoin::ReadInput(void* buffer, std::size_t count) {
    const std::size_t early = std::min(count, lookahead_.size());
    lookahead_.copy(static_cast<char*>(buffer), early);
    lookahead_.erase(0, early);
    if (early == count)
        return count;
    return early + z_.input_.Read(static_cast<char*>(buffer) + early, count - early);
}

// Reads ahead until `count` bytes wait, going on at the start of the next
// disk when a disk ends; fewer wait when the set ends or a read fails.
void SpanRejoin::FillLookahead(std::size_t count) {
    while (lookahead_.size() < count) {
        char chunk[DescriptorLookahead];
        const std::size_t want = std::min(count - lookahead_.size(), sizeof chunk);
        const std::size_t got = z_.input_.Read(chunk, want);
        lookahead_.append(chunk, got);
        if (got == want)
            continue;
        const std::int64_t length = z_.input_.Length();
        if (length < 0 || z_.input_.Position() < length || z_.currentDisk_ >= z_.lastDisk_)
            return;
        z_.SwitchToDisk(z_.currentDisk_ + 1);
    }
}

bool SpanRejoin::AtEndOfInput() {
    const std::int64_t length = z_.input_.Length();
    return lookahead_.empty() && length >= 0 && z_.input_.Position() >= length;
}

void SpanRejoin::CopyOneEntry() {
    unsigned char header[LocalAt::Size];
    ReadCopiedHeader(header, sizeof header, ZipSignature::LocalFile,
                     ZipMessage::LocalHeaderReadError, ZipMessage::LocalHeaderSignature);
    const std::uint16_t nameLength = ReadLe16(header + LocalAt::NameLength);
    const std::string name = ReadRecordName(nameLength, ZipMessage::LocalNameReadError);

    HeaderRecord& entry = headerTable_[FindHeaderRecord(NameText(name), true)];
    entry.LocalOffset = outputPosition_;
    entry.Placed = true;

    const std::string display = z_.SlashesToBackslashes(entry.EntryName);
    if (z_.OnMessage)
        z_.OnMessage(z_, 0, z_.LoadMessageText(ZipMessage::CopyingFrom, "Copying: ") + display);
    const std::uint16_t flags = ReadLe16(header + LocalAt::Flags);
    const std::uint16_t extraLength = ReadLe16(header + LocalAt::ExtraLength);
    const std::uint32_t localSize = ReadLe32(header + LocalAt::CompressedSize);
    const bool descriptor = (flags & DescriptorFlag) != 0;
    // With a data descriptor the local header may say 0, and a Zip64 header
    // says the marker; the central size holds then.
    const std::uint64_t dataSize =
        localSize != 0 && localSize != Marker32 ? localSize : entry.CompressedSize;
    const std::string extra =
        TransferSpanBytes(extraLength, ZipMessage::LocalExtraReadError, Transfer::Keep);
    const bool zip64 = HasZip64Extra(extra);
    if (z_.OnProgress) {
        const std::uint64_t descriptorSize = descriptor ? (zip64 ? 24 : 16) : 0;
        const std::uint64_t size =
            LocalAt::Size + nameLength + extraLength + dataSize + descriptorSize;
        z_.OnProgress(z_, ProgressType::FileStarted, display, static_cast<std::int64_t>(size));
    }

    WriteChecked(header, sizeof header, ZipMessage::LocalHeaderWriteError);
    WriteChecked(name.data(), nameLength, ZipMessage::LocalHeaderWriteError);
    WriteInChunks(extra, ZipMessage::LocalExtraReadError);
    CopySpanBytes(dataSize, ZipMessage::PackedDataReadError);
    if (descriptor)
        CopyDataDescriptor(entry, zip64);
}

// A data descriptor has one of four lengths; the bytes after the data are
// read ahead to see which, and what is left over is read again as the next
// record.
void SpanRejoin::CopyDataDescriptor(const HeaderRecord& entry, bool zip64) {
    FillLookahead(DescriptorLookahead);
    if (lookahead_.size() < ShortestDescriptor)
        throw EZipArchiver::ForMessage(ZipMessage::DataDescriptorError, true);
    DescriptorExpectation expected;
    expected.crc32 = entry.Crc32;
    expected.compressedSize = entry.CompressedSize;
    expected.uncompressedSize = entry.UncompressedSize;
    expected.zip64 = zip64;
    const std::size_t length = DataDescriptorLength(
        reinterpret_cast<const unsigned char*>(lookahead_.data()), lookahead_.size(), expected);
    if (lookahead_.size() < length)
        throw EZipArchiver::ForMessage(ZipMessage::DataDescriptorError, true);
    const std::string descriptor = lookahead_.substr(0, length);
    lookahead_.erase(0, length);
    WriteChecked(descriptor.data(), descriptor.size(), ZipMessage::DataDescriptorError);
}

CopyDirectory SpanRejoin::CopyCentralDirectory(const SetEnd& end) {
    CopyDirectory directory;
    directory.start = outputPosition_;
    directory.entries = end.totalEntries;
    directory.madeBy = end.madeBy;
    directory.needed = end.needed;
    for (std::uint64_t i = 0; i < end.totalEntries; ++i) {
        unsigned char image[CentralAt::Size];
        ReadCopiedHeader(image, sizeof image, ZipSignature::CentralFile,
                         ZipMessage::CentralHeaderReadError, ZipMessage::CentralHeaderSignature);
        const CentralFileHeader header = CentralFileHeader::Parse(image);
        const std::string name =
            ReadRecordName(header.NameLength, ZipMessage::CentralNameReadError);
        const std::string extra = TransferSpanBytes(
            header.ExtraLength, ZipMessage::CentralExtraReadError, Transfer::Keep);

        // The directory is read in the order pass 1 learnt it, so record i
        // is this header's own, also among entries that share a name.
        const std::string text = NameText(name);
        const std::size_t k = i < headerTable_.size() && headerTable_[i].EntryName == text
                                  ? static_cast<std::size_t>(i)
                                  : FindHeaderRecord(text, false);
        const SingleDiskCentral single =
            RewriteForSingleDisk(header, extra, headerTable_[k].LocalOffset);
        if (single.extra.size() > Marker16)
            throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderWriteError, true);
        WriteLe32(image + CentralAt::LocalHeaderOffset, single.localHeaderOffset);
        WriteLe16(image + CentralAt::StartDisk, 0);
        WriteLe16(image + CentralAt::ExtraLength, static_cast<std::uint16_t>(single.extra.size()));

        WriteChecked(image, sizeof image, ZipMessage::CentralHeaderWriteError);
        WriteChecked(name.data(), header.NameLength, ZipMessage::CentralHeaderWriteError);
        WriteInChunks(single.extra, ZipMessage::CentralExtraReadError);
        CopySpanBytes(header.CommentLength, ZipMessage::FileCommentReadError);
    }
    directory.size = outputPosition_ - directory.start;
    return directory;
}

// The copy ends in a Zip64 end record and locator when the set had them or
// the directory's place no longer fits the end record, then the end record.
void SpanRejoin::WriteEndRecords(const SetEnd& end, const CopyDirectory& directory) {
    if (end.zip64 || NeedsZip64End(directory)) {
        const std::string images = Zip64EndImages(directory, outputPosition_);
        WriteChecked(images.data(), images.size(), ZipMessage::EndRecordWriteError);
    }
    unsigned char image[EndOfCentralDirRecord::Size];
    CopyEndRecord(directory, end.record.CommentLength).WriteImage(image);
    WriteChecked(image, sizeof image, ZipMessage::EndRecordWriteError);
}

// The archive comment follows the end record on the last disk.
void SpanRejoin::CopyArchiveComment(const SetEnd& end) {
    lookahead_.clear();
    if (z_.currentDisk_ != z_.lastDisk_)
        z_.SwitchToDisk(z_.lastDisk_);
    const std::int64_t at = end.endRecordOffset + std::int64_t{EndOfCentralDirRecord::Size};
    std::string comment(end.record.CommentLength, '\0');
    if (z_.input_.Seek(at, SeekOrigin::Begin) != at ||
        z_.input_.Read(comment.data(), comment.size()) != comment.size())
        throw EZipArchiver::ForMessage(ZipMessage::ArchiveCommentReadError, true);
    WriteChecked(comment.data(), comment.size(), ZipMessage::ArchiveCommentReadError);
}

void SpanRejoin::FinishOutput(std::int32_t result, std::string& output) {
    if (output_.valid() && archiveDateKnown_) {
        const timespec times[2] = {{0, UTIME_OMIT}, archiveDate_};
        futimens(output_.get(), times);
    }
    output_.reset();
    if (result == 0) {
        outputName_.clear();  // the finished copy is the caller's now
        return;
    }
    RemoveOutput();
    output.clear();
}

void SpanRejoin::RemoveOutput() {
    output_.reset();
    if (!outputName_.empty())
        unlink(outputName_.c_str());
    outputName_.clear();
}

std::size_t SpanRejoin::TakeUnplaced(NameBucket& bucket) const {
    while (bucket.next < bucket.records.size() && headerTable_[bucket.records[bucket.next]].Placed)
        ++bucket.next;
    return bucket.next < bucket.records.size() ? bucket.records[bucket.next] : headerTable_.size();
}

// A local header takes the first record of its exact name not yet placed,
// then one whose name differs only in the case of A to Z; entries that share
// a name thus keep their own records. Failing both, the first record of the
// name is taken again.
std::size_t SpanRejoin::FindHeaderRecord(const std::string& name, bool placing) {
    const auto folded = foldedNames_.find(FoldedName(name));
    if (folded == foldedNames_.end())
        throw EZipArchiver::ForMessage(ZipMessage::LocalHeaderNotInDirectory, true);
    if (placing) {
        const auto exact = exactNames_.find(name);
        if (exact != exactNames_.end()) {
            const std::size_t k = TakeUnplaced(exact->second);
            if (k < headerTable_.size())
                return k;
        }
        const std::size_t k = TakeUnplaced(folded->second);
        if (k < headerTable_.size())
            return k;
    }
    return folded->second.records.front();
}

void SpanRejoin::WriteChecked(const void* bytes, std::size_t count, int id) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    int error = 0;
    if (count == SpanChunk && std::all_of(from, from + count, [](unsigned char b) { return !b; })) {
        // A whole chunk of zeros becomes a hole: the copy reads the same and
        // takes no room for it (the copy ends in its end record, never in a hole).
        if (lseek(output_.get(), static_cast<off_t>(count), SEEK_CUR) >= 0)
            done = count;
        else
            error = errno;
    }
    while (done < count) {
        const std::ptrdiff_t n = z_.outputWrite_
                                     ? z_.outputWrite_(output_.get(), from + done, count - done)
                                     : write(output_.get(), from + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    outputPosition_ += done;
    if (done < count)
        throw WriteFault(id, error);
    if (copyProgress_ && z_.OnProgress)
        z_.OnProgress(z_, ProgressType::BytesDone, std::string(), static_cast<std::int64_t>(count));
    StopWhenCancelled();
}

// A full disk is said as such, with the folder of the copy and what to do;
// any other failed write is reported with the id of the piece being copied.
EZipArchiver SpanRejoin::WriteFault(int id, int error) const {
    if (error != ENOSPC && error != EDQUOT)
        return EZipArchiver::ForMessage(id, true);
    return DiskFull(FolderOf(outputName_));
}

EZipArchiver SpanRejoin::DiskFull(const std::string& folder) const {
    return EZipArchiver::ForMessageWithDetail(
        ZipMessage::DiskFull,
        ": " + folder + "\nDort fehlt der Platz für die zusammengefügte Kopie von " + source_ +
            ". Bitte Platz schaffen oder TMPDIR auf einen Ordner mit "
            "genug Platz setzen.");
}

// A stop asked for from a progress handler ends the rejoin at the next
// write, like a cancelled disk request: stored and passed on, never shown.
void SpanRejoin::StopWhenCancelled() const {
    if (z_.cancelRequested_)
        throw EZipArchiver::ForMessage(ZipMessage::CancelledByUser, false);
}

void SpanRejoin::WriteInChunks(const std::string& bytes, int id) {
    for (std::size_t at = 0; at < bytes.size(); at += SpanChunk)
        WriteChecked(bytes.data() + at, std::min(SpanChunk, bytes.size() - at), id);
}

// Copies, passes over or keeps `count` input bytes, going on at the start of
// the next disk whenever a disk ends. Returns the bytes kept.
std::string SpanRejoin::TransferSpanBytes(std::uint64_t count, int id, Transfer what) {
    std::string kept;
    unsigned char buffer[SpanChunk];
    while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, SpanChunk));
        const std::size_t got = ReadInput(buffer, chunk);
        if (got < chunk && !AtEndOfInput())
            throw EZipArchiver::ForMessage(id, true);
        if (got > 0 && what == Transfer::Write)
            WriteChecked(buffer, got, id);
        if (what == Transfer::Keep)
            kept.append(reinterpret_cast<const char*>(buffer), got);
        count -= got;
        if (got < chunk)
            z_.SwitchToDisk(z_.currentDisk_ + 1);
    }
    return kept;
}
