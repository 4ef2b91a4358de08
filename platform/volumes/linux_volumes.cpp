// The Linux volume layer: see linux_volumes.h.
#include "platform/volumes/linux_volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Answers questions about drives by matching paths against the mount table, and opens files as
// objects that own their descriptor. Queries that need a mount read the table afresh, so nothing
// is cached between calls; the pointers FindMount returns point into that local table and last no
// longer than it does. driveRoot turns a path into a root ending in a slash, which the queries for
// kind, label and space can then take.
class PosixFile : public VolumeFile {
  public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t read(void* buffer, std::size_t count) override {
        std::size_t done = 0;
        // One system read may bring less than asked, so reading goes on until the buffer is full:
        // 60 bytes and then 40 answer a request for 100.
        while (done < count) {
            const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
            // A signal can interrupt a read before any data arrives; that is retried, not taken
            // for the end.
            if (n < 0 && errno == EINTR)
                continue;
            // End of file and errors both stop here, and the bytes already read are still
            // reported.
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                           : origin == SeekOrigin::Current ? SEEK_CUR
                                                           : SEEK_END;
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
        return at < 0 ? -1 : static_cast<std::int64_t>(at);
    }

    int handle() const override { return fd_; }

  private:
    int fd_;
};

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string UnescapeOctal(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash: "\040" becomes character 32, a blank. Any
        // other backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsRemoteType(const std::string& type) {
    static const char* const remote[] = {
        "nfs", "nfs4", "cifs",      "smb3",           "smbfs", "fuse.sshfs",  "9p",
        "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "ncpfs"};
    for (const char* name : remote)
        if (type == name)
            return true;
    return false;
}

// A file that is missing or empty counts as no. Extraction stops at white space, so the newline
// after the value does no harm.
bool FileSaysOne(const std::string& path) {
    std::ifstream in(path);
    std::string value;
    return static_cast<bool>(in >> value) && value == "1";
}

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    // Fails for a path that does not exist. An absolute path is then used as given and a relative
    // one is put behind the working directory, with links and ".." left unresolved.
    if (::realpath(path.c_str(), resolved))
        return resolved;
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return "/" + path;
    return std::string(cwd) + "/" + path;
}

std::string WithoutTrailingSlash(std::string path) {
    // The size test keeps "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

LinuxVolumes::LinuxVolumes(std::string mountInfoPath, std::string byLabelDir,
                           std::string blockDeviceDir)
    : mountInfoPath_(std::move(mountInfoPath)),
      byLabelDir_(std::move(byLabelDir)),
      blockDeviceDir_(std::move(blockDeviceDir)) {}

std::vector<MountEntry> LinuxVolumes::ParseMountInfo(std::istream& in) {
    std::vector<MountEntry> mounts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options))
            continue;
        // The number of optional fields varies, so they are skipped up to the "-". In "41 28 8:17
        // / /media/My\040Disk rw shared:7 - vfat /dev/sdb1 rw", vfat and /dev/sdb1 follow it.
        // Without a "-" the line runs out and the next extraction drops it.
        while (fields >> field && field != "-") {
        }
        MountEntry entry;
        if (!(fields >> entry.fsType >> entry.source))
            continue;
        // Undone only after the split into fields; a restored blank would otherwise cut the mount
        // point in two.
        entry.mountPoint = UnescapeOctal(mountPoint);
        entry.source = UnescapeOctal(entry.source);
        if (std::sscanf(device.c_str(), "%u:%u", &entry.major, &entry.minor) != 2)
            continue;
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

const MountEntry* LinuxVolumes::FindMount(const std::vector<MountEntry>& mounts,
                                          const std::string& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        const std::string& point = m.mountPoint;
        // The prefix must end at a path boundary: "/mnt/cd" covers "/mnt/cd/a" but not
        // "/mnt/cdrom". "/" needs its own case, since no second slash follows it in "/home".
        const bool covers =
            point == "/" || (path.compare(0, point.size(), point) == 0 &&
                             (path.size() == point.size() || path[point.size()] == '/'));
        // With >= a later entry of equal length replaces the earlier one, as a newer mount hides
        // the one beneath it.
        if (covers && (!best || point.size() >= best->mountPoint.size()))
            best = &m;
    }
    return best;
}

DriveKind LinuxVolumes::KindOf(const MountEntry& mount, const std::string& blockDeviceDir) {
    if (IsRemoteType(mount.fsType))
        return DriveKind::Remote;
    if (mount.fsType == "iso9660" || mount.fsType == "udf")
        return DriveKind::Removable;
    // A partition has no removable flag of its own; its parent disk has.
    const std::string device =
        blockDeviceDir + "/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    // The device entry is a link into the sysfs device tree, and ".." is resolved after following
    // it. For partition 8:17 the second path therefore reaches the folder of the whole disk.
    if (FileSaysOne(device + "/removable") || FileSaysOne(device + "/../removable"))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

std::string LinuxVolumes::UnescapeLabel(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "\x20" becomes character 32, a blank; an incomplete escape is copied unchanged.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
            continue;
        }
        out += name[i];
    }
    return out;
}

std::vector<MountEntry> LinuxVolumes::ReadMounts() const {
    std::ifstream in(mountInfoPath_);
    return ParseMountInfo(in);
}

const MountEntry* LinuxVolumes::MountOfRoot(const std::vector<MountEntry>& mounts,
                                            const std::string& root) const {
    return FindMount(mounts, WithoutTrailingSlash(root));
}

std::string LinuxVolumes::driveRoot(const std::string& path) {
    const std::vector<MountEntry> mounts = ReadMounts();
    const MountEntry* mount = FindMount(mounts, Canonical(path));
    if (!mount)
        return "/";
    const std::string& point = mount->mountPoint;
    // "/" already ends in a slash and stays as it is; "/mnt/cd" becomes "/mnt/cd/".
    return point.back() == '/' ? point : point + "/";
}

DriveKind LinuxVolumes::driveKind(const std::string& root) {
    const std::vector<MountEntry> mounts = ReadMounts();
    const MountEntry* mount = MountOfRoot(mounts, root);
    // A root with no file system behind it is treated like a drive without a disk.
    return mount ? KindOf(*mount, blockDeviceDir_) : DriveKind::Removable;
}

std::string LinuxVolumes::LabelOf(const MountEntry& mount) const {
    DIR* dir = ::opendir(byLabelDir_.c_str());
    if (!dir)
        return {};
    std::string label;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // stat follows the label's link to the device node. st_rdev is the device that node stands
        // for, whereas st_dev would name the file system the node lies on.
        if (::stat((byLabelDir_ + "/" + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
            ::major(st.st_rdev) == mount.major && ::minor(st.st_rdev) == mount.minor) {
            label = UnescapeLabel(name);
            break;
        }
    }
    ::closedir(dir);
    return label;
}

bool LinuxVolumes::volumeInformation(const std::string& root, VolumeInfo& info,
                                     VolumeError& error) {
    struct statvfs fs {};
    if (::statvfs(root.c_str(), &fs) != 0) {
        // errno is read before any other call can change it. On failure info stays untouched.
        error = errno == EIO ? VolumeError::GeneralFailure : VolumeError::NotReady;
        return false;
    }
    error = VolumeError::None;
    // Keeps just the low 32 bits of the file system's id.
    info.serial = static_cast<std::uint32_t>(fs.f_fsid);
    const std::vector<MountEntry> mounts = ReadMounts();
    const MountEntry* mount = MountOfRoot(mounts, root);
    // A missing mount or label gives an empty label, not a failed query.
    info.label = mount ? LabelOf(*mount) : std::string();
    return true;
}

bool LinuxVolumes::diskSpace(const std::string& root, std::int64_t& freeBytes,
                             std::int64_t& totalBytes) {
    struct statvfs fs {};
    if (::statvfs(root.c_str(), &fs) != 0)
        return false;
    // f_bavail leaves out blocks reserved for privileged users. Both factors are widened before
    // multiplying: 2,000,000 blocks of 4096 bytes make 8,192,000,000, too much for 32 bits.
    freeBytes = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
    totalBytes = static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize);
    return true;
}

bool LinuxVolumes::fileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a dangling link does not exist here, while a device or pipe does.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::unique_ptr<VolumeFile> LinuxVolumes::openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be turned away here. Asking the descriptor
    // rather than the path checks the very file that was opened.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // From here the object closes the descriptor.
    return std::make_unique<PosixFile>(fd);
}
