// The volume layer: which file system holds a path, what kind of drive it is,
// its label and sizes, and reading the archive files stored on it. Linux
// implements it from /proc and sysfs; tests replace it with scripted drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How a drive is treated when a multi-disk set needs another volume: fixed and
// remote drives hold numbered part files, removable ones swap disks by label.
enum class DriveKind { Removable, Fixed, Remote };

// Why a volume query failed. GeneralFailure is a drive that answers but holds
// no readable file system (a blank disk).
enum class VolumeError { None, NotReady, GeneralFailure };

struct VolumeInfo {
    std::string label;
    std::uint32_t serial = 0;
};

enum class SeekOrigin { Begin, Current, End };

// One file open for reading. Offsets are 64-bit; seeking past the end is
// allowed (reads there return nothing), seeking before the start fails.
class VolumeFile {
  public:
    virtual ~VolumeFile() = default;

    // Reads up to `count` bytes; returns how many arrived (0 at the end or on error).
    virtual std::size_t read(void* buffer, std::size_t count) = 0;

    // Moves the read position; returns the new position, or -1 on failure.
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin) = 0;

    // A number that identifies the open file (a descriptor); never -1.
    virtual int handle() const = 0;
};

class VolumeSystem {
  public:
    virtual ~VolumeSystem() = default;

    // The root of the file system that holds `path` (expanded to a full path
    // first), ending in one '/'.
    virtual std::string driveRoot(const std::string& path) = 0;

    // Whether a root of the form "X:/" names a present drive letter. Roots
    // that begin with '/' never ask.
    virtual bool hasDriveLetter(char letter) = 0;

    virtual DriveKind driveKind(const std::string& root) = 0;

    // Label and serial of the volume under `root`; false and the reason in
    // `error` when the volume cannot be read.
    virtual bool volumeInformation(const std::string& root, VolumeInfo& info,
                                   VolumeError& error) = 0;

    // Bytes free to the caller and total bytes of the volume; false when unknown.
    virtual bool diskSpace(const std::string& root, std::int64_t& freeBytes,
                           std::int64_t& totalBytes) = 0;

    // True when `path` names an existing file that is not a folder.
    virtual bool fileExists(const std::string& path) = 0;

    // Opens `path` for reading; null when it cannot be opened.
    virtual std::unique_ptr<VolumeFile> openForReading(const std::string& path) = 0;
};
