// The Linux volume layer: mountinfo parsing, the longest mount prefix, drive
// kinds from file system types and sysfs, and file access on this machine.
#include "platform/volumes/linux_volumes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fakes/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Checks LinuxVolumes first on prepared input, then on the real system. Parsing and mount lookup
// share this sample table, drive kinds use an imitation sysfs tree, and labels are literal
// strings, so those results do not depend on the machine. The table varies the optional fields
// before the dash from none to two, mounts two file systems on one point and ends with a malformed
// line. The last test uses real mounts and a temporary file.
const char* const SampleMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:25 / /proc rw,nosuid - proc proc rw\n"
    "40 22 8:17 / /media/usb\\040stick rw shared:7 master:2 - vfat /dev/sdb1 rw\n"
    "41 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "42 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
    "43 22 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n"
    "44 43 8:3 / /mnt/a rw - xfs /dev/sda3 rw\n"
    "broken line\n";

}  // namespace

TEST(LinuxVolumes, ParsesMountInfoWithEscapes) {
    std::istringstream in(SampleMountInfo);
    const auto mounts = LinuxVolumes::ParseMountInfo(in);
    // Eight lines give seven entries, as the malformed one is dropped.
    ASSERT_EQ(mounts.size(), 7u);
    // The sample's \040 is an octal escape for a space.
    EXPECT_EQ(mounts[2].mountPoint, "/media/usb stick");
    EXPECT_EQ(mounts[2].fsType, "vfat");
    EXPECT_EQ(mounts[2].source, "/dev/sdb1");
    EXPECT_EQ(mounts[2].major, 8u);
    EXPECT_EQ(mounts[2].minor, 17u);
}

TEST(LinuxVolumes, FindsTheLongestMountOnAFolderBoundary) {
    std::istringstream in(SampleMountInfo);
    const auto mounts = LinuxVolumes::ParseMountInfo(in);
    struct Row {
        const char* path;
        const char* mountPoint;
    };
    // "/media/usb sticky" starts with the text of a mount point, but the next character is "y" and
    // not a slash, so the lookup falls back to "/". "/mnt/share" is a mount point itself.
    for (const Row& row :
         {Row{"/home/u/a.zip", "/"}, Row{"/media/usb stick/x.zip", "/media/usb stick"},
          Row{"/media/usb sticky/x.zip", "/"}, Row{"/mnt/share", "/mnt/share"},
          Row{"/mnt/a/b.zip", "/mnt/a"}}) {
        const MountEntry* m = LinuxVolumes::FindMount(mounts, row.path);
        ASSERT_NE(m, nullptr) << row.path;
        EXPECT_EQ(m->mountPoint, row.mountPoint) << row.path;
    }
    // A later mount over the same point hides the earlier one.
    EXPECT_EQ(LinuxVolumes::FindMount(mounts, "/mnt/a/b.zip")->fsType, "xfs");
}

TEST(LinuxVolumes, DriveKindsFromTypesAndSysfs) {
    const TempFolder sysFolder{"volumes"};
    const fs::path sys = sysFolder.path();
    // The partition's folder gets no "removable" file of its own; only the disk above it has one.
    fs::create_directories(sys / "8:16" / "8:17");
    std::ofstream(sys / "8:16" / "removable") << "1\n";
    fs::create_directories(sys / "8:0");
    std::ofstream(sys / "8:0" / "removable") << "0\n";
    const std::string dir = sys.string();
    // 8:17 is a partition below the removable disk 8:16 (its parent folder).
    const std::string partition = (sys / "8:16" / "8:17").string();
    // The lookup by number meets this link first. The link's own parent is the top folder, which
    // has no "removable" file, so the link must be resolved before going up to the disk.
    fs::create_directory_symlink(partition, sys / "8:17");

    auto kind = [&](const char* type, unsigned major, unsigned minor) {
        MountEntry m;
        m.fsType = type;
        m.major = major;
        m.minor = minor;
        return LinuxVolumes::KindOf(m, dir);
    };
    EXPECT_EQ(kind("nfs4", 0, 40), DriveKind::Remote);
    EXPECT_EQ(kind("cifs", 0, 41), DriveKind::Remote);
    EXPECT_EQ(kind("fuse.sshfs", 0, 42), DriveKind::Remote);
    // No 11:0 folder exists in the tree, so the file system type alone must decide here, as for
    // the network types above.
    EXPECT_EQ(kind("iso9660", 11, 0), DriveKind::Removable);
    EXPECT_EQ(kind("vfat", 8, 16), DriveKind::Removable);
    EXPECT_EQ(kind("vfat", 8, 17), DriveKind::Removable);
    EXPECT_EQ(kind("ext4", 8, 0), DriveKind::Fixed);
    EXPECT_EQ(kind("tmpfs", 0, 30), DriveKind::Fixed);
}

TEST(LinuxVolumes, UnescapesLabels) {
    // The escape takes exactly two hex digits: \x20 becomes a space and the following 001 stays
    // text.
    EXPECT_EQ(LinuxVolumes::UnescapeLabel("PKBACK#\\x20001"), "PKBACK# 001");
    EXPECT_EQ(LinuxVolumes::UnescapeLabel("plain"), "plain");
    // With one digit the escape is incomplete and stays as it is.
    EXPECT_EQ(LinuxVolumes::UnescapeLabel("odd\\x2"), "odd\\x2");
}

TEST(LinuxVolumes, WorksOnThisMachine) {
    const TempFolder tmpFolder{"volumes"};
    const fs::path tmp = tmpFolder.path();
    const fs::path file = tmp / "a.zip";
    std::ofstream(file) << "0123456789";
    LinuxVolumes volumes;

    const std::string root = volumes.driveRoot(file.string());
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), '/');
    // Searching backwards from position 0 makes this a prefix test. The root loses its trailing
    // slash first, except for "/" itself, which would become empty and match any path. The
    // canonical path is used because the temporary folder may be reached through a link.
    EXPECT_EQ(fs::canonical(file).string().rfind(
                  root.size() > 1 ? root.substr(0, root.size() - 1) : "/", 0),
              0u);

    VolumeInfo info;
    VolumeError error = VolumeError::None;
    EXPECT_TRUE(volumes.volumeInformation(root, info, error));
    std::int64_t freeBytes = 0, totalBytes = 0;
    EXPECT_TRUE(volumes.diskSpace(root, freeBytes, totalBytes));
    // Only the total must be positive, since a full disk can have no free bytes.
    EXPECT_GT(totalBytes, 0);
    EXPECT_FALSE(volumes.volumeInformation("/no/such/root/", info, error));

    EXPECT_TRUE(volumes.fileExists(file.string()));
    EXPECT_FALSE(volumes.fileExists(tmp.string()));
    EXPECT_FALSE(volumes.fileExists((tmp / "none").string()));
    EXPECT_EQ(volumes.openForReading(tmp.string()), nullptr);

    auto input = volumes.openForReading(file.string());
    ASSERT_NE(input, nullptr);
    EXPECT_GE(input->handle(), 0);
    EXPECT_EQ(input->seek(0, SeekOrigin::End), 10);
    // Ten bytes less three is position 7, so the read below asks for eight bytes and gets the last
    // three.
    EXPECT_EQ(input->seek(-3, SeekOrigin::End), 7);
    char buffer[8] = {};
    EXPECT_EQ(input->read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(input->seek(-1, SeekOrigin::Begin), -1);
    // Seeking past the end succeeds, unlike seeking before the start; the read there then returns
    // 0 bytes.
    EXPECT_EQ(input->seek(100, SeekOrigin::Begin), 100);
    EXPECT_EQ(input->read(buffer, sizeof buffer), 0u);
}
