// A scripted volume layer for tests: drives of each kind, removable drives
// with a sequence of disks (label plus files) that a disk request can swap,
// and files held in memory that can be made to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/volumes/volumes.h"

class FakeVolumes : public VolumeSystem {
  public:
    struct Disk {
        std::string label;
        std::map<std::string, std::string> files;  // full path -> content
    };

    struct Drive {
        std::string root;
        DriveKind kind = DriveKind::Fixed;
        std::vector<Disk> disks{Disk{}};
        int inserted = 0;  // index into disks, -1 for an empty drive
        bool letterPresent = true;
        bool sizeKnown = true;
        VolumeError failure = VolumeError::None;  // when set, the volume query fails
        std::int64_t freeBytes = 1 << 20;
        std::int64_t totalBytes = 1 << 30;
        std::uint32_t serial = 0x1234ABCD;
        std::deque<int> swaps;  // disks inserted by the next disk requests, in order
    };

    // Ways the files of this layer can fail.
    struct Faults {
        std::set<std::string> unopenable;     // exist but cannot be opened
        std::set<std::int64_t> failingSeeks;  // seek targets that fail
        std::int64_t readableLength = -1;     // reads stop here (the file shrank)
        std::function<void()> onOpen;         // may throw, to reach the catch-all paths
    };

    Drive& AddDrive(const std::string& root, DriveKind kind);
    Drive& DriveOf(const std::string& root);
    // Puts a file on the disk now inserted in the drive that holds `path`.
    void AddFile(const std::string& path, const std::string& content);
    // Inserts the next disk of the drive's swap list; called for each disk request.
    void SwapOnRequest();

    Faults faults;
    std::vector<std::string> opened;  // every path opened, in order

    std::string driveRoot(const std::string& path) override;
    bool hasDriveLetter(char letter) override;
    DriveKind driveKind(const std::string& root) override;
    bool volumeInformation(const std::string& root, VolumeInfo& info, VolumeError& error) override;
    bool diskSpace(const std::string& root, std::int64_t& freeBytes,
                   std::int64_t& totalBytes) override;
    bool fileExists(const std::string& path) override;
    std::unique_ptr<VolumeFile> openForReading(const std::string& path) override;

  private:
    Drive* FindDrive(const std::string& path);
    const std::string* FindFile(const std::string& path);
    std::vector<std::unique_ptr<Drive>> drives_;
};
