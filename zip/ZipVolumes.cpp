// The disk layer of TZipArchiver: checks the archive's drive, asks for the
// disks of a multi-disk set and opens the archive file on the wanted disk.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "zip/ZipArch.h"
#include "zip/ZipFiles.h"
#include "zip/ZipSplitFile.h"

namespace {

constexpr int FreeSpaceBit = 1;
constexpr int CapacityBit = 2;
// Labels and part-file names carry the disk number in three digits.
constexpr std::int32_t HighestDiskNumber = 999;

std::string ThreeDigits(std::int32_t disk) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(disk + 1));
    return digits;
}

}  // namespace

std::string TZipArchiver::DiskLabel(std::int32_t disk) {
    return "PKBACK# " + ThreeDigits(disk);
}

// The three characters before the extension of the file name carry the disk
// number. Only the file-name part is changed, never the folders above it.
std::string TZipArchiver::PartFileName(const std::string& name, std::int32_t disk) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = name.size();
    const std::size_t digitsStart = dot - std::min<std::size_t>(3, dot - nameStart);
    return name.substr(0, digitsStart) + ThreeDigits(disk) + name.substr(dot);
}

void TZipArchiver::QueryDiskSpace(int mask) {
    std::int64_t freeBytes = -1;
    std::int64_t totalBytes = -1;
    if (!volumes_.diskSpace(driveRoot_, freeBytes, totalBytes)) {
        freeBytes = -1;
        totalBytes = -1;
    }
    if (mask & FreeSpaceBit)
        diskFreeSpace_ = freeBytes;
    if (mask & CapacityBit)
        diskCapacity_ = totalBytes;
}

bool TZipArchiver::CheckDrive() {
    diskCapacity_ = 0;
    volumeLabel_.clear();
    const char c = driveRoot_.empty()
                       ? '\0'
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(driveRoot_[0])));
    // A root that begins with '/' is a mount point and has no drive letter to test.
    const bool mountRoot = c == '/';
    if (!mountRoot) {
        if (c < 'A' || c > 'Z')
            throw EZipArchiver::ForMessageText(ZipMessage::UnknownDrive, driveRoot_);
        if (!volumes_.hasDriveLetter(c))
            throw EZipArchiver::ForMessageText(ZipMessage::DriveNotAvailable, driveRoot_);
    }

    VolumeInfo info;
    VolumeError error = VolumeError::None;
    if (volumes_.volumeInformation(driveRoot_, info, error)) {
        volumeLabel_ = info.label;
        volumeSerial_ = info.serial;
        QueryDiskSpace(FreeSpaceBit | CapacityBit);
        return mountRoot || diskCapacity_ != -1;
    }
    // A blank disk counts as ready only when it is going to be erased anyway.
    return error == VolumeError::GeneralFailure &&
           addOptions_.Contains(AddOptsEnum::AddDiskSpanErase);
}

DriveKind TZipArchiver::PromptForDisk() {
    toolkit_.processMessages();
    const DriveKind kind = volumes_.driveKind(driveRoot_);
    BoxAnswer answer = BoxAnswer::Ok;
    BoxIcon icon = BoxIcon::None;
    while ((answer == BoxAnswer::Ok && !CheckDrive()) || forceDiskPrompt_) {
        if (HoldsPartFiles(kind)) {
            forceDiskPrompt_ = false;
            break;
        }
        if (unattended_)
            throw EZipArchiver::ForMessage(ZipMessage::UnattendedSpanning, true);
        std::string text;
        if (currentDisk_ < 0) {
            text = LoadMessageText(ZipMessage::InsertLastDisk, "Please insert last disk in set");
            icon = BoxIcon::Stop;
        } else {
            text = FormatMessageText(
                LoadMessageText(ZipMessage::InsertDiskOf, "Please insert disk volume %.1d of %.1d"),
                {std::int64_t{currentDisk_} + 1, std::int64_t{lastDisk_} + 1});
        }
        text += FormatMessageText(LoadMessageText(ZipMessage::InDrive, "\r\nin drive: %s"),
                                  {driveRoot_});
        answer = toolkit_.requestOkCancel(text, icon);
        forceDiskPrompt_ = false;
    }
    if (answer == BoxAnswer::Failed)
        throw EZipArchiver::ForMessage(ZipMessage::NoMemoryForMessage, true);
    if (answer != BoxAnswer::Ok)
        throw EZipArchiver::ForMessage(ZipMessage::CancelledByUser, false);
    return kind;
}

bool TZipArchiver::MatchDiskVolume(DriveKind kind) {
    if (HoldsPartFiles(kind)) {
        workFileName_ = PartFileFor(workFileName_, currentDisk_);
        return true;
    }
    return volumeLabel_ == DiskLabel(currentDisk_);
}

void TZipArchiver::SwitchToDisk(std::int32_t disk) {
    input_.Close();
    currentDisk_ = disk;
    // Three digits address disks 1 to 999; no label or part file names another.
    if (disk < 0 || disk >= HighestDiskNumber)
        throw EZipArchiver::ForMessage(ZipMessage::FileNotFound, true);
    bool openFailed = false;
    DriveKind kind = DriveKind::Removable;
    for (;;) {
        if (openFailed) {
            if (HoldsPartFiles(kind))
                throw EZipArchiver::ForMessage(ZipMessage::FileNotFound, true);
            ReportMessage(ZipMessage::FileNotFound);
        }
        do {
            forceDiskPrompt_ = true;
            kind = PromptForDisk();
        } while (!MatchDiskVolume(kind));
        input_.Open(OpenArchiveFile(volumes_, workFileName_));
        if (input_.IsOpen())
            return;
        openFailed = true;
    }
}
