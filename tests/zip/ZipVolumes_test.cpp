// The disk layer: drive checks, disk requests on removable drives, numbered
// part files on fixed drives, and a central directory that crosses disks.
#include "tests/zip/archiver_fixture.h"
#include "tests/zip/zip_image.h"

using namespace zipimage;

namespace {

// A set of three disks: the local data on disk 1, the first central header
// (and the torn start of another) on disk 2, the second header and the end
// record on disk 3.
struct SpannedSet {
    // Indexed from zero: disk[0] is the content of disk 1.
    std::string disk[3];
};

// Builds the smallest set in which the directory itself crosses a disk border, so a reader has to
// change disks in the middle of the listing and not only to reach its start.
SpannedSet MakeSpannedSet() {
    Entry a;
    a.name = "a.txt";
    Entry b;
    b.name = "b.txt";
    b.data = "second";
    SpannedSet set;
    // The four marker bytes open the first disk of a set, which moves the first local header to
    // offset 4.
    set.disk[0] = "PK\x07\x08" + LocalHeader(a) + LocalHeader(b);
    const std::string ca = CentralHeader(a, 4);
    // The second local header follows the marker (4 bytes) and the whole first local record (40
    // bytes), so it starts at 44. Changing the name or data of the first entry changes this
    // number.
    const std::string cb = CentralHeader(b, 4 + 40);
    // Ten bytes are too few for a central header, whose fixed part alone has 46. The reader must
    // drop this rest and take the next header from the start of disk 3.
    set.disk[1] = ca + std::string(10, '\x50');
    EndRecord end;
    // The end record counts disks from zero: 2 is the third disk, which holds the record, and 1
    // the second, where the directory begins.
    end.thisDisk = 2;
    end.centralDirDisk = 1;
    end.entriesOnThisDisk = 1;
    end.totalEntries = 2;
    // The size covers the two headers but not the ten stray bytes between them.
    end.centralDirSize = static_cast<std::uint32_t>(ca.size() + cb.size());
    end.centralDirStart = 0;
    set.disk[2] = cb + EndOfCentralDir(end);
    return set;
}

// The fake disks store files under their full path, so the archive name has to begin with exactly
// this root.
const char* const Floppy = "/media/floppy/";
const char* const FloppyArchive = "/media/floppy/backup.zip";

}  // namespace

// Adds a scripted floppy drive to the shared fixture. Boxes with OK and Cancel are disk requests
// and are read with Requests(); plain message boxes are counted by MessageBoxes().
class ZipVolumes : public ArchiverFixture {
  protected:
    // A removable drive holding the three disks of the set (labels
    // PKBACK# 001 to 003), with disk 3 inserted, plus the given extra disks.
    FakeVolumes::Drive& AddFloppySet(const std::vector<FakeVolumes::Disk>& extra = {}) {
        const SpannedSet set = MakeSpannedSet();
        auto& drive = volumes.AddDrive(Floppy, DriveKind::Removable);
        // A new fake drive already has a disk in it. It is removed so that index 0 is disk 1 of
        // the set and the extra disks start at index 3.
        drive.disks.clear();
        for (int i = 0; i < 3; ++i)
            drive.disks.push_back({TZipArchiver::DiskLabel(i), {{FloppyArchive, set.disk[i]}}});
        for (const auto& disk : extra)
            drive.disks.push_back(disk);
        // An index, not a disk number: 2 is the last disk, which holds the end record and from
        // which a listing has to start.
        drive.inserted = 2;
        // Plays the user: each disk request moves the drive on to the next index in `swaps` before
        // the box returns. Message boxes use up no swap.
        toolkit.onBox = [this](const FakeToolkit::Box& box) {
            if (box.kind == FakeToolkit::BoxKind::OkCancel)
                volumes.SwapOnRequest();
        };
        // The caller sets `swaps` through this reference, after the disks are in place.
        return drive;
    }

    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto& box : toolkit.boxes)
            if (box.kind == FakeToolkit::BoxKind::OkCancel)
                out.push_back(box.text);
        return out;
    }
};

// The user reads disk numbers counted from one, so internal disk 1 of a set whose last disk is 2
// becomes "2 von 3".
const std::string RequestDisk2 =
    "Bitte legen Sie Diskette 2 von 3 ein\nin Laufwerk: /media/floppy/";
const std::string RequestDisk3 =
    "Bitte legen Sie Diskette 3 von 3 ein\nin Laufwerk: /media/floppy/";

TEST_F(ZipVolumes, LabelsAndPartFileNames) {
    // Labels count from one and are padded to three digits: disk 0 gives 001, disk 998 gives 999.
    EXPECT_EQ(TZipArchiver::DiskLabel(0), "PKBACK# 001");
    EXPECT_EQ(TZipArchiver::DiskLabel(9), "PKBACK# 010");
    EXPECT_EQ(TZipArchiver::DiskLabel(998), "PKBACK# 999");
    struct Row {
        const char* name;
        int disk;
        const char* expected;
    };
    // The last three characters before the extension are replaced by the number, so backup003.zip
    // becomes backup001.zip for disk 0. A stem shorter than three is replaced whole (`ab` becomes
    // 005), a dot in a folder name does not count as an extension, and a name without an extension
    // works too.
    for (const Row& row :
         {Row{"/save/backup003.zip", 0, "/save/backup001.zip"},
          Row{"/save/backup003.zip", 998, "/save/backup999.zip"},
          Row{"/save/backup003", 1, "/save/backup002"}, Row{"/save.d/ab.zip", 4, "/save.d/005.zip"},
          Row{"rel/x.y.zip", 11, "rel/012.zip"}}) {
        EXPECT_EQ(TZipArchiver::PartFileName(row.name, row.disk), row.expected) << row.name;
    }
}

TEST_F(ZipVolumes, PartFilesOnAFixedDriveNeedNoRequest) {
    const SpannedSet set = MakeSpannedSet();
    for (int i = 0; i < 3; ++i)
        volumes.AddFile("/data/backup00" + std::to_string(i + 1) + ".zip", set.disk[i]);
    archiver.SetZipFilename("/data/backup003.zip");
    // messages[0] is only evaluated when the check fails, and then the handler has stored at least
    // one message.
    ASSERT_TRUE(reported.empty()) << messages[0];
    ASSERT_EQ(archiver.Entries().size(), 2u);
    EXPECT_EQ(archiver.Entries()[1].FileName, "b.txt");
    EXPECT_TRUE(toolkit.boxes.empty());
    // The last part is opened for the end record, the second for the start of the directory and
    // the last again for the header that continues there.
    EXPECT_EQ(volumes.opened,
              (std::vector<std::string>{"/data/backup003.zip", "/data/backup002.zip",
                                        "/data/backup003.zip"}));
    EXPECT_EQ(archiver.LastDisk(), 2);
    EXPECT_EQ(archiver.CurrentDisk(), 2);
    EXPECT_TRUE(archiver.Spanned());
    EXPECT_EQ(archiver.CentralDirOffset(), 0);
    // The size belongs to the part in which the directory begins, although the current disk is the
    // last one by now.
    EXPECT_EQ(archiver.ArchiveFileSize(), static_cast<std::int64_t>(set.disk[1].size()));
    EXPECT_EQ(archiver.ArchiveStartOffset(), 4);
}

// Only the last part exists, so the end record is found but the directory's first disk is not.
// Running unattended suppresses the box, not the error code or the text, and the archive name is
// emptied in both rounds.
TEST_F(ZipVolumes, MissingPartFileOnAFixedDrive) {
    const SpannedSet set = MakeSpannedSet();
    volumes.AddFile("/data/backup003.zip", set.disk[2]);
    for (bool unattended : {false, true}) {
        toolkit.boxes.clear();
        archiver.SetUnattended(unattended);
        archiver.SetZipFilename("/data/backup003.zip");
        EXPECT_EQ(archiver.LastErrorCode(), 11001);
        EXPECT_EQ(archiver.LastMessage(), "Zu lesende Datei nicht gefunden");
        EXPECT_EQ(MessageBoxes(), unattended ? 0 : 1);
        EXPECT_EQ(archiver.ZipFilename(), "");
    }
}

TEST_F(ZipVolumes, DiskNumbersBeyondThreeDigits) {
    EndRecord end;
    // Disk 1500 would be part 1501, which does not fit the three digits of a part name. The
    // listing has to end with the report for a missing file.
    end.thisDisk = 1600;
    end.centralDirDisk = 1500;
    archiver.SetUnattended(true);
    ListArchive(EndOfCentralDir(end));
    EXPECT_EQ(reported, std::vector<int>{11001});
}

TEST_F(ZipVolumes, RemovableDisksAreRequestedByNumber) {
    // The swaps are disk indexes: the first request inserts disk 2, the second disk 3.
    AddFloppySet().swaps = {1, 2};
    archiver.SetZipFilename(FloppyArchive);
    ASSERT_TRUE(reported.empty()) << messages[0];
    EXPECT_EQ(archiver.Entries().size(), 2u);
    EXPECT_EQ(Requests(), (std::vector<std::string>{RequestDisk2, RequestDisk3}));
    EXPECT_EQ(toolkit.boxes[0].icon, BoxIcon::None);
    // At least one pump for each of the two requests, so the window stays alive while the user
    // changes disks.
    EXPECT_GE(toolkit.pumps, 2);
    EXPECT_EQ(archiver.VolumeLabel(), "PKBACK# 003");
    EXPECT_FALSE(archiver.ForceDiskPrompt());
}

TEST_F(ZipVolumes, WrongDisksBringTheRequestBack) {
    // Disk 4 carries the right number in lower case, disk 5 the right label but no file.
    AddFloppySet({{"pkback# 002", {{FloppyArchive, "x"}}}, {"PKBACK# 002", {}}}).swaps = {2, 3, 4,
                                                                                          1, 2};
    archiver.SetZipFilename(FloppyArchive);
    EXPECT_EQ(archiver.Entries().size(), 2u);
    // The swaps in turn: disk 3 is the wrong one, the lower-case label does not match, the third
    // has the label but no file, the fourth is right. That makes four requests for disk 2; the
    // fifth swap answers the request for disk 3.
    EXPECT_EQ(Requests(), (std::vector<std::string>{RequestDisk2, RequestDisk2, RequestDisk2,
                                                    RequestDisk2, RequestDisk3}));
    // The disk without the file is reported, then asked for again.
    EXPECT_EQ(reported, std::vector<int>{11001});
    EXPECT_EQ(MessageBoxes(), 1);
}

TEST_F(ZipVolumes, AnEmptyDriveIsAskedForAgain) {
    // -1 leaves the drive empty. Two empty answers bring the same request back twice before disk 2
    // goes in.
    AddFloppySet().swaps = {-1, -1, 1, 2};
    archiver.SetZipFilename(FloppyArchive);
    EXPECT_EQ(archiver.Entries().size(), 2u);
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{RequestDisk2, RequestDisk2, RequestDisk2, RequestDisk3}));
}

TEST_F(ZipVolumes, RequestFailures) {
    struct Row {
        const char* name;
        bool unattended;
        BoxAnswer answer;
        int expected;
        int requests;
        int messageBoxes;
    };
    // Unattended runs never ask, so the prepared answer has no effect and both rows end with
    // 11025. With a user, Cancel needs no further message, while a box that cannot open is itself
    // reported in a message box.
    const std::vector<Row> rows = {
        {"cancel", false, BoxAnswer::Cancel, 11007, 1, 0},
        {"cancel unattended", true, BoxAnswer::Cancel, 11025, 0, 0},
        {"box cannot open", false, BoxAnswer::Failed, 11006, 1, 1},
        {"box cannot open unattended", true, BoxAnswer::Failed, 11025, 0, 0},
    };
    AddFloppySet();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        toolkit.boxes.clear();
        toolkit.answers = {row.answer};
        reported.clear();
        // Each row starts with the last disk inserted again; otherwise the end record would not be
        // found and no request would come up.
        volumes.DriveOf(Floppy).inserted = 2;
        archiver.SetUnattended(row.unattended);
        archiver.SetZipFilename(FloppyArchive);
        EXPECT_EQ(reported, std::vector<int>{row.expected});
        EXPECT_EQ(static_cast<int>(Requests().size()), row.requests);
        EXPECT_EQ(MessageBoxes(), row.messageBoxes);
        EXPECT_EQ(archiver.ZipFilename(), "");
        // A failed request must not leave the archive open: -1 means that no input file is held.
        EXPECT_EQ(archiver.InputHandle(), -1);
    }
    // The last row ran unattended, so the text is that of 11025.
    EXPECT_EQ(archiver.LastMessage(),
              "Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert");
}

TEST_F(ZipVolumes, DriveRootsThatAreNotReady) {
    // A root that looks like a drive letter is checked as one: a digit is unknown, a letter that
    // is not present or has no known size is not available. The mount point fails because its
    // volume cannot be read.
    volumes.AddDrive("1:/", DriveKind::Fixed);
    volumes.AddDrive("Q:/", DriveKind::Fixed).letterPresent = false;
    volumes.AddDrive("C:/", DriveKind::Fixed).sizeKnown = false;
    volumes.AddDrive("/blank/", DriveKind::Removable).failure = VolumeError::GeneralFailure;
    struct Row {
        std::string path;
        int expected;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"1:/a.zip", 11003, "Unbekanntes Laufwerk: 1:/"},
        {"Q:/a.zip", 11004, "Laufwerk Q:/ ist nicht verfügbar"},
        {"C:/a.zip", 11004, "Laufwerk C:/ ist nicht verfügbar"},
        {"/blank/a.zip", 11004, "Laufwerk /blank/ ist nicht verfügbar"},
    };
    for (const Row& row : rows) {
        for (bool unattended : {false, true}) {
            SCOPED_TRACE(row.path + (unattended ? " unattended" : ""));
            toolkit.boxes.clear();
            archiver.SetUnattended(unattended);
            ListArchive(EndOfCentralDir({}), row.path);
            EXPECT_EQ(archiver.LastErrorCode(), row.expected);
            EXPECT_EQ(archiver.LastMessage(), row.text);
            EXPECT_EQ(MessageBoxes(), unattended ? 0 : 1);
        }
    }
}

TEST_F(ZipVolumes, CheckDriveReadsTheVolume) {
    auto& drive = volumes.AddDrive("/mnt/", DriveKind::Removable);
    // The drive comes with one disk; its label is what the listing has to pick up.
    drive.disks[0].label = "BACKUP";
    ListArchive(EndOfCentralDir({}), "/mnt/a.zip");
    EXPECT_EQ(archiver.VolumeLabel(), "BACKUP");
    EXPECT_EQ(archiver.VolumeSerial(), 0x1234ABCDu);
    EXPECT_EQ(archiver.DiskCapacity(), 1 << 30);
    EXPECT_EQ(archiver.DiskFreeSpace(), 1 << 20);

    // A mount point is ready once its volume can be read, sizes or not.
    drive.sizeKnown = false;
    EXPECT_TRUE(archiver.CheckDrive());
    // -1 marks sizes that are unknown on a readable volume, as opposed to the 0 left below when
    // the volume cannot be read at all.
    EXPECT_EQ(archiver.DiskCapacity(), -1);
    EXPECT_EQ(archiver.DiskFreeSpace(), -1);

    drive.failure = VolumeError::GeneralFailure;
    EXPECT_FALSE(archiver.CheckDrive());
    EXPECT_EQ(archiver.VolumeLabel(), "");
    EXPECT_EQ(archiver.DiskCapacity(), 0);
    // With this option a general failure no longer counts against the drive, since the disk may be
    // erased anyway. A drive that is not ready still fails.
    archiver.SetAddOptions(AddOpts{AddOptsEnum::AddDiskSpanErase});
    EXPECT_TRUE(archiver.CheckDrive());
    drive.failure = VolumeError::NotReady;
    EXPECT_FALSE(archiver.CheckDrive());
}

TEST_F(ZipVolumes, FirstAndMiddleDisksAreRecognised) {
    Entry e;
    // Begins with the marker of a set and has no end record, so it can only be recognised from its
    // start.
    const std::string firstDisk = "PK\x07\x08" + LocalHeader(e);
    struct Row {
        const char* name;
        std::string label;
        std::string content;
        int expected;
        std::string text;
    };
    // The label decides first: number 3 means a middle disk and number 1 the first. Under any
    // other label the marker at the start of the file decides, and the text speaks of a file
    // instead of a disk. `PKBACK# x1` holds no number and the content no marker, so nothing but
    // the general error is left.
    const std::vector<Row> rows = {
        {"middle disk by label", "PKBACK# 003", std::string(100, 'm'), 11038,
         "Dies ist Diskette Nr. 3 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des "
         "Satzes ein"},
        {"first disk by label", "PKBACK# 001", firstDisk, 11037,
         "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des "
         "Satzes ein"},
        {"first file of a set", "DATA", firstDisk, 11045,
         "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des "
         "Satzes"},
        {"not an archive", "PKBACK# x1", std::string(100, 'm'), 11036,
         "Dieses Archiv ist keine gültiges ZIP-Archiv"},
    };
    auto& drive = volumes.AddDrive("/mnt/", DriveKind::Removable);
    for (const Row& row : rows) {
        for (bool unattended : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (unattended ? " unattended" : ""));
            toolkit.boxes.clear();
            archiver.SetUnattended(unattended);
            // The label is read while listing, so it has to be set before ListArchive.
            drive.disks[0].label = row.label;
            ListArchive(row.content, "/mnt/a.zip");
            EXPECT_EQ(archiver.LastErrorCode(), row.expected);
            EXPECT_EQ(archiver.LastMessage(), row.text);
            EXPECT_EQ(MessageBoxes(), unattended ? 0 : 1);
        }
    }
}
