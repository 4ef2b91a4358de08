// The rejoin of a multi-disk set (ReadSpan): three passes over the disks
// copy every entry and the central directory into one single-disk archive,
// with the disk numbers and offsets rewritten for the new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/unique_fd.h"
#include "zip/ZipArch.h"
#include "zip/ZipFiles.h"
#include "zip/ZipTrash.h"

namespace {

// Every byte is streamed through one buffer of this size.
constexpr std::size_t SpanChunk = 8192;
constexpr std::size_t SpanMarkerSize = 4;
constexpr std::uint16_t DescriptorFlag = 0x0008;
constexpr std::uint64_t DescriptorSize = 16;
constexpr std::uint64_t Largest32 = 0xFFFFFFFF;

// Field offsets in the fixed part of each record.
namespace LocalAt {
constexpr std::size_t Size = 30;
constexpr std::size_t Flags = 6;
constexpr std::size_t CompressedSize = 18;
constexpr std::size_t NameLength = 26;
constexpr std::size_t ExtraLength = 28;
}  // namespace LocalAt

namespace CentralAt {
constexpr std::size_t Size = CentralFileHeader::Size;
constexpr std::size_t CompressedSize = 20;
constexpr std::size_t NameLength = 28;
constexpr std::size_t ExtraLength = 30;
constexpr std::size_t CommentLength = 32;
constexpr std::size_t StartDisk = 34;
constexpr std::size_t LocalHeaderOffset = 42;
}  // namespace CentralAt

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
    // One central directory entry while the set is rejoined.
    struct HeaderRecord {
        std::uint16_t LocalDisk = 0;
        std::uint64_t LocalOffset = 0;
        bool Placed = false;  // its local header has been copied
        std::uint16_t NameLength = 0;
        std::string EntryName;  // as stored in the archive
        std::uint32_t CompressedSize = 0;
    };
    // The records of one name, with the first one not yet placed.
    struct NameBucket {
        std::vector<std::size_t> records;
        std::size_t next = 0;
    };

    void RejoinSet(std::string& output);
    void OpenOutput(std::string& output);
    void FindLastDisk(EndOfCentralDirRecord& record);
    void TakeArchiveDate();
    std::uint64_t LearnEntries(const EndOfCentralDirRecord& record);
    void CopyOneEntry();
    void ReadCopiedHeader(unsigned char* header, std::size_t size, std::uint32_t signature,
                          int shortId, int signatureId);
    std::string ReadRecordName(std::uint16_t length, int id);
    bool AtEndOfInput();
    void CopyCentralDirectory(EndOfCentralDirRecord& record);
    void CopyEndRecord(EndOfCentralDirRecord& record);
    void FinishOutput(std::int32_t result, std::string& output);
    void RemoveOutput();
    std::size_t FindHeaderRecord(const std::string& name, bool placing);
    std::size_t TakeUnplaced(NameBucket& bucket) const;
    void WriteChecked(const void* bytes, std::size_t count, int id);
    void StopWhenCancelled() const;
    void CopySpanBytes(std::uint64_t count, int id, bool write = true);

    TZipArchiver& z_;
    UniqueFd output_;
    std::string outputName_;  // the file output_ writes, removed unless the rejoin succeeds
    std::uint64_t outputPosition_ = 0;
    bool copyProgress_ = false;
    bool archiveDateKnown_ = false;
    timespec archiveDate_{};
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
    z_.lastDisk_ = record.ThisDisk;
    // The last disk is the one open now; a short read of the directory on it
    // must not count as a disk before it.
    z_.currentDisk_ = z_.lastDisk_;
    if (record.CentralDirDisk != record.ThisDisk)
        z_.SwitchToDisk(record.CentralDirDisk);
    if (z_.input_.Seek(record.CentralDirStart, SeekOrigin::Begin) < 0)
        throw EZipArchiver::ForMessage(ZipMessage::InputSeekError, true);
    const std::uint64_t total = LearnEntries(record);

    z_.SwitchToDisk(0);
    copyProgress_ = true;
    if (z_.OnProgress) {
        z_.OnProgress(z_, ProgressType::FileCountKnown, std::string(), record.TotalEntries);
        z_.OnProgress(z_, ProgressType::ByteTotalKnown, std::string(),
                      static_cast<std::int64_t>(total));
    }
    unsigned char marker[SpanMarkerSize];
    if (z_.input_.Read(marker, sizeof marker) != sizeof marker ||
        ReadLe32(marker) != ZipSignature::SpanMarker)
        throw EZipArchiver::ForMessage(ZipMessage::SpanMarkerReadError, true);
    for (std::uint32_t n = 0; n < record.TotalEntries; ++n)
        CopyOneEntry();
    copyProgress_ = false;

    CopyCentralDirectory(record);
    CopyEndRecord(record);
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

std::uint64_t SpanRejoin::LearnEntries(const EndOfCentralDirRecord& record) {
    headerTable_.resize(record.TotalEntries);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < record.TotalEntries; ++i) {
        unsigned char header[CentralAt::Size];
        // A header is never joined from two disks: a short read drops its
        // bytes and reads the header from the start of the next disk.
        while (z_.input_.Read(header, sizeof header) != sizeof header) {
            if (z_.currentDisk_ >= z_.lastDisk_)
                throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderReadError, true);
            z_.SwitchToDisk(z_.currentDisk_ + 1);
        }
        if (ReadLe32(header) != ZipSignature::CentralFile)
            throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderSignature, true);
        const std::uint16_t nameLength = ReadLe16(header + CentralAt::NameLength);
        const std::string name = ReadRecordName(nameLength, ZipMessage::CentralNameReadError);

        HeaderRecord& entry = headerTable_[i];
        entry.NameLength = nameLength;
        entry.EntryName = NameText(name);
        entry.CompressedSize = ReadLe32(header + CentralAt::CompressedSize);
        exactNames_[entry.EntryName].records.push_back(i);
        foldedNames_[FoldedName(entry.EntryName)].records.push_back(i);

        const std::uint32_t skip = std::uint32_t{ReadLe16(header + CentralAt::ExtraLength)} +
                                   ReadLe16(header + CentralAt::CommentLength);
        total += nameLength + std::uint64_t{entry.CompressedSize} + skip;
        if (z_.input_.Seek(skip, SeekOrigin::Current) < 0)
            throw EZipArchiver::ForMessage(ZipMessage::InputSeekError, true);
    }
    return total;
}

// The copy passes read each record's fixed part whole. Only the end of a disk
// may cut it short; the record then starts again on the next disk.
void SpanRejoin::ReadCopiedHeader(unsigned char* header, std::size_t size, std::uint32_t signature,
                                  int shortId, int signatureId) {
    while (z_.input_.Read(header, size) != size) {
        if (!AtEndOfInput())
            throw EZipArchiver::ForMessage(shortId, true);
        z_.SwitchToDisk(z_.currentDisk_ + 1);
    }
    if (ReadLe32(header) != signature)
        throw EZipArchiver::ForMessage(signatureId, true);
}

std::string SpanRejoin::ReadRecordName(std::uint16_t length, int id) {
    std::string name(length, '\0');
    if (z_.input_.Read(name.data(), length) != length)
        throw EZipArchiver::ForMessage(id, true);
    return name;
}

bool SpanRejoin::AtEndOfInput() {
    const std::int64_t length = z_.input_.Length();
    return length >= 0 && z_.input_.Position() >= length;
}

void SpanRejoin::CopyOneEntry() {
    unsigned char header[LocalAt::Size];
    ReadCopiedHeader(header, sizeof header, ZipSignature::LocalFile,
                     ZipMessage::LocalHeaderReadError, ZipMessage::LocalHeaderSignature);
    const std::uint16_t nameLength = ReadLe16(header + LocalAt::NameLength);
    const std::string name = ReadRecordName(nameLength, ZipMessage::LocalNameReadError);

    HeaderRecord& entry = headerTable_[FindHeaderRecord(NameText(name), true)];
    entry.LocalDisk = 0;
    entry.LocalOffset = outputPosition_;
    entry.Placed = true;

    const std::string display = z_.SlashesToBackslashes(entry.EntryName);
    if (z_.OnMessage)
        z_.OnMessage(z_, 0, z_.LoadMessageText(ZipMessage::CopyingFrom, "Copying: ") + display);
    const std::uint16_t flags = ReadLe16(header + LocalAt::Flags);
    const std::uint16_t extraLength = ReadLe16(header + LocalAt::ExtraLength);
    const std::uint32_t localSize = ReadLe32(header + LocalAt::CompressedSize);
    const bool descriptor = (flags & DescriptorFlag) != 0;
    if (z_.OnProgress) {
        const std::uint64_t size = LocalAt::Size + nameLength + extraLength +
                                   std::uint64_t{localSize} + (descriptor ? DescriptorSize : 0);
        z_.OnProgress(z_, ProgressType::FileStarted, display, static_cast<std::int64_t>(size));
    }

    WriteChecked(header, sizeof header, ZipMessage::LocalHeaderWriteError);
    WriteChecked(name.data(), nameLength, ZipMessage::LocalHeaderWriteError);
    CopySpanBytes(extraLength, ZipMessage::LocalExtraReadError);
    // With a data descriptor the local header may say 0; the central size holds.
    CopySpanBytes(localSize != 0 ? localSize : entry.CompressedSize,
                  ZipMessage::PackedDataReadError);
    if (descriptor)
        CopySpanBytes(DescriptorSize, ZipMessage::DataDescriptorError);
}

void SpanRejoin::CopyCentralDirectory(EndOfCentralDirRecord& record) {
    const std::uint64_t directoryStart = outputPosition_;
    for (std::size_t i = 0; i < record.TotalEntries; ++i) {
        unsigned char header[CentralAt::Size];
        ReadCopiedHeader(header, sizeof header, ZipSignature::CentralFile,
                         ZipMessage::CentralHeaderReadError, ZipMessage::CentralHeaderSignature);
        const std::uint16_t nameLength = ReadLe16(header + CentralAt::NameLength);
        const std::string name = ReadRecordName(nameLength, ZipMessage::CentralNameReadError);

        // The directory is read in the order pass 1 learnt it, so record i
        // is this header's own, also among entries that share a name.
        const std::string text = NameText(name);
        const std::size_t k = i < headerTable_.size() && headerTable_[i].EntryName == text
                                  ? i
                                  : FindHeaderRecord(text, false);
        // The offset field has 32 bits; a larger value would point elsewhere.
        if (headerTable_[k].LocalOffset > Largest32)
            throw EZipArchiver::ForMessage(ZipMessage::CentralHeaderWriteError, true);
        WriteLe32(header + CentralAt::LocalHeaderOffset,
                  static_cast<std::uint32_t>(headerTable_[k].LocalOffset));
        WriteLe16(header + CentralAt::StartDisk, 0);

        WriteChecked(header, sizeof header, ZipMessage::CentralHeaderWriteError);
        WriteChecked(name.data(), nameLength, ZipMessage::CentralHeaderWriteError);
        CopySpanBytes(ReadLe16(header + CentralAt::ExtraLength), ZipMessage::CentralExtraReadError);
        CopySpanBytes(ReadLe16(header + CentralAt::CommentLength),
                      ZipMessage::FileCommentReadError);
    }
    if (directoryStart > Largest32)
        throw EZipArchiver::ForMessage(ZipMessage::EndRecordWriteError, true);
    record.CentralDirStart = static_cast<std::uint32_t>(directoryStart);
}

void SpanRejoin::CopyEndRecord(EndOfCentralDirRecord& record) {
    record.ThisDisk = 0;
    record.CentralDirDisk = 0;
    // The copy is one disk: all entries are on it, as its readers expect.
    record.EntriesOnThisDisk = record.TotalEntries;
    unsigned char image[EndOfCentralDirRecord::Size];
    record.WriteImage(image);
    WriteChecked(image, sizeof image, ZipMessage::EndRecordWriteError);
    // The last disk's own end record follows its directory; the comment follows it.
    CopySpanBytes(EndOfCentralDirRecord::Size, ZipMessage::ArchiveCommentReadError, false);
    CopySpanBytes(record.CommentLength, ZipMessage::ArchiveCommentReadError);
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
    while (done < count) {
        const ssize_t n = write(output_.get(), from + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    outputPosition_ += done;
    if (done < count)
        throw EZipArchiver::ForMessage(id, true);
    if (copyProgress_ && z_.OnProgress)
        z_.OnProgress(z_, ProgressType::BytesDone, std::string(), static_cast<std::int64_t>(count));
    StopWhenCancelled();
}

// A stop asked for from a progress handler ends the rejoin at the next
// write, like a cancelled disk request: stored and passed on, never shown.
void SpanRejoin::StopWhenCancelled() const {
    if (z_.cancelRequested_)
        throw EZipArchiver::ForMessage(ZipMessage::CancelledByUser, false);
}

// Copies (or, with `write` false, passes over) `count` input bytes, going on
// at the start of the next disk whenever a disk ends.
void SpanRejoin::CopySpanBytes(std::uint64_t count, int id, bool write) {
    unsigned char buffer[SpanChunk];
    while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, SpanChunk));
        const std::size_t got = z_.input_.Read(buffer, chunk);
        if (got < chunk && !AtEndOfInput())
            throw EZipArchiver::ForMessage(id, true);
        if (got > 0 && write)
            WriteChecked(buffer, got, id);
        count -= got;
        if (got < chunk)
            z_.SwitchToDisk(z_.currentDisk_ + 1);
    }
}
