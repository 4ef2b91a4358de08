// The Linux volume layer: the drive root of a path is the mount point of its
// file system (from /proc/self/mountinfo), the drive kind comes from the file
// system type and sysfs, labels from /dev/disk/by-label, sizes from statvfs.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "platform/volumes/volumes.h"

// One line of a mountinfo table, with its octal escapes undone.
struct MountEntry {
    std::string mountPoint;
    std::string fsType;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

class LinuxVolumes : public VolumeSystem {
  public:
    // The three system places can be moved so tests can give their own tables.
    explicit LinuxVolumes(std::string mountInfoPath = "/proc/self/mountinfo",
                          std::string byLabelDir = "/dev/disk/by-label",
                          std::string blockDeviceDir = "/sys/dev/block");

    std::string driveRoot(const std::string& path) override;
    bool hasDriveLetter(char) override { return false; }
    DriveKind driveKind(const std::string& root) override;
    bool volumeInformation(const std::string& root, VolumeInfo& info, VolumeError& error) override;
    bool diskSpace(const std::string& root, std::int64_t& freeBytes,
                   std::int64_t& totalBytes) override;
    bool fileExists(const std::string& path) override;
    std::unique_ptr<VolumeFile> openForReading(const std::string& path) override;

    static std::vector<MountEntry> ParseMountInfo(std::istream& in);
    // The entry whose mount point is the longest leading part of `path` (a
    // canonical absolute path); a later mount over the same point wins.
    static const MountEntry* FindMount(const std::vector<MountEntry>& mounts,
                                       const std::string& path);
    static DriveKind KindOf(const MountEntry& mount, const std::string& blockDeviceDir);
    // Undoes udev's \xHH escapes in a by-label name.
    static std::string UnescapeLabel(const std::string& name);

  private:
    std::vector<MountEntry> ReadMounts() const;
    const MountEntry* MountOfRoot(const std::vector<MountEntry>& mounts,
                                  const std::string& root) const;
    std::string LabelOf(const MountEntry& mount) const;

    std::string mountInfoPath_;
    std::string byLabelDir_;
    std::string blockDeviceDir_;
};
