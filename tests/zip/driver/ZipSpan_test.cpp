// Tests of the rejoin of multi-disk sets: numbered part files and removable
// disks on the scripted volume layer, the output file and its naming, the
// progress sequence, and every failure the rejoin reports.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/zip/driver/driver_fixture.h"
#include "tests/zip/driver/span_image.h"

namespace {

using spanimage::Entry;
using spanimage::MakeEntry;
using spanimage::MakeOptions;
namespace fs = std::filesystem;

// Wraps the scripted volume layer so that files opened from the n-th open on
// cannot be read in one byte range: a read stops before it, as when a disk
// fails part-way. Earlier opens (the end record search) read normally.
class FaultyVolumes : public VolumeSystem {
  public:
    explicit FaultyVolumes(FakeVolumes& inner) : inner_(inner) {}

    // With this default practically no open is affected. A value of 2 leaves the first successful
    // open alone and wraps the second and later ones.
    int activeFromOpen = 1 << 30;
    // The range is half open, [badFrom, badTo). Equal values, as here or as -1 and -1, make it
    // empty, and every read then goes through unchanged.
    std::int64_t badFrom = 0;
    std::int64_t badTo = 0;

    std::string driveRoot(const std::string& p) override { return inner_.driveRoot(p); }
    bool hasDriveLetter(char c) override { return inner_.hasDriveLetter(c); }
    DriveKind driveKind(const std::string& r) override { return inner_.driveKind(r); }
    bool volumeInformation(const std::string& r, VolumeInfo& i, VolumeError& e) override {
        return inner_.volumeInformation(r, i, e);
    }
    bool diskSpace(const std::string& r, std::int64_t& f, std::int64_t& t) override {
        return inner_.diskSpace(r, f, t);
    }
    bool fileExists(const std::string& p) override { return inner_.fileExists(p); }
    std::unique_ptr<VolumeFile> openForReading(const std::string& p) override {
        auto file = inner_.openForReading(p);
        // A failed open returns null before the counter moves, so `opens_` numbers successful
        // opens only.
        if (!file || ++opens_ < activeFromOpen)
            return file;
        return std::make_unique<Faulty>(std::move(file), badFrom, badTo);
    }

  private:
    class Faulty : public VolumeFile {
      public:
        Faulty(std::unique_ptr<VolumeFile> f, std::int64_t from, std::int64_t to)
            : file_(std::move(f)), from_(from), to_(to) {}
        std::size_t read(void* buffer, std::size_t count) override {
            // A seek by 0 from the current place returns the position without moving it, so the
            // range is tested against the real place in the file even after seeks.
            const std::int64_t at = file_->seek(0, SeekOrigin::Current);
            if (at >= from_ && at < to_)
                return 0;
            // A read that starts before the range is shortened to end at its first bad byte. With
            // the range starting at 278, a read of 8192 bytes at 200 asks for 78, and the next
            // one, at 278, gets 0.
            if (at < from_ && at + static_cast<std::int64_t>(count) > from_)
                count = static_cast<std::size_t>(from_ - at);
            return file_->read(buffer, count);
        }
        std::int64_t seek(std::int64_t o, SeekOrigin w) override { return file_->seek(o, w); }
        int handle() const override { return file_->handle(); }

      private:
        std::unique_ptr<VolumeFile> file_;
        std::int64_t from_;
        std::int64_t to_;
    };

    // Held by reference, so the scripted layer must outlive this wrapper, and changes a test makes
    // to it later take effect here.
    FakeVolumes& inner_;
    int opens_ = 0;
};

// Limits the size of every file the process writes, so that writes to the
// output fall short from a chosen byte on.
class OutputLimit {
  public:
    explicit OutputLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which would end the test process. Ignored, it
        // leaves write to fail with an error instead, so this must come before the limit is set.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowering just the soft limit lets the destructor raise it again, which an unprivileged
        // process could not do with a lowered hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~OutputLimit() {
        // The limit goes first and the signal handler second, so there is no moment in which the
        // limit holds while the signal could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class SpanTest : public DriverFixture {
  protected:
    SpanTest() {
        // Each box shown counts as the user's cue to change disks: the scripted drive then moves
        // on to its next planned disk. Tests without a swap plan can leave this in place.
        toolkit.onBox = [this](const FakeToolkit::Box&) { volumes.SwapOnRequest(); };
    }

    // Puts the parts of a set on the fixed drive as /data/backup001.zip ...
    void AddNumberedParts(const spanimage::Stream& stream) {
        // The index counts from 0 and the file names from 1, so parts[2] becomes backup003.zip.
        for (std::size_t i = 0; i < stream.parts.size(); ++i)
            volumes.AddFile(TZipArchiver::PartFileName("/data/backup000.zip", static_cast<int>(i)),
                            stream.parts[i]);
    }

    std::int32_t Rejoin(const std::string& source) {
        // Set anew for each run, because ReadSpan overwrites it: with the copy's name after
        // success, with an empty string after a failure.
        output = target.path() + "/";
        return archiver.ReadSpan(source, output);
    }

    std::vector<std::string> FilesInTarget() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(target.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The call that makes `result` has already run when this body starts, so the members show the
    // state after it. The target folder must have been empty before the run, since a file left by
    // an earlier success would count as a leftover here.
    void ExpectFailedCleanly(std::int32_t result, std::int32_t expectedResult, int id) {
        EXPECT_EQ(result, expectedResult);
        EXPECT_EQ(archiver.LastErrorCode(), id) << archiver.LastMessage();
        EXPECT_TRUE(output.empty());
        EXPECT_TRUE(FilesInTarget().empty());
        EXPECT_FALSE(archiver.ExtractBusy());
        EXPECT_FALSE(archiver.CopyProgress());
        EXPECT_EQ(archiver.InputHandle(), -1);
        EXPECT_EQ(archiver.OutputHandle(), -1);
        // back() on an empty list is undefined, so the check stops here. It leaves this helper
        // only; the calling test goes on.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), (ProgressEvent{ProgressType::BatchFinished, "", 0}));
    }

    std::string output;
};

// The third entry's extra field contains a zero byte, its id being followed by the length 2 as a
// little-endian 16-bit value, so the string needs its length of 6 spelled out. A plain literal
// would end after three bytes.
const std::vector<Entry> ThreeEntries = {
    MakeEntry("first.txt", spanimage::Noise(3000, 1)),
    MakeEntry("dir/second.bin", spanimage::Noise(20000, 2), "c2"),
    MakeEntry("third", spanimage::Noise(500, 3), "", std::string("\x99\x99\x02\0ab", 6)),
};

// Cuts inside the data of the first and second entry.
const spanimage::Options ThreeDisks = MakeOptions({1000, 15000}, "ten bytes!");

TEST_F(SpanTest, NumberedSetGivenByItsLastPartIsRejoined) {
    AddNumberedParts(spanimage::Build(ThreeEntries, ThreeDisks));
    ASSERT_EQ(Rejoin("/data/backup003.zip"), 0) << archiver.LastMessage();
    // The comparison covers the whole file, so the marker must be gone and the offsets and disk
    // numbers in the directory and end record must be those of a single archive.
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, ThreeDisks));
    const fs::path name(output);
    EXPECT_EQ(name.parent_path(), fs::path(target.path()));
    // rfind with start 0 can match at the beginning only, which makes it a test for a prefix. The
    // rest of the name is left open.
    EXPECT_EQ(name.filename().string().rfind("zip", 0), 0u);
    EXPECT_EQ(name.extension(), ".zip");
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Parts on a fixed drive are found by name, so no disk may be asked for.
    EXPECT_TRUE(toolkit.boxes.empty());
    // Disks count from 0 here, so the third and last is 2, while the messages to the user count
    // from 1.
    EXPECT_EQ(archiver.LastDisk(), 2);
    EXPECT_EQ(archiver.WorkFileName(), "/data/backup003.zip");
    EXPECT_FALSE(archiver.ExtractBusy());
    EXPECT_EQ(toolkit.cursors,
              (std::vector<ScreenCursor>{ScreenCursor::Hourglass, ScreenCursor::Default}));
}

TEST_F(SpanTest, EarlierPartGivenAsLastIsRefused) {
    AddNumberedParts(spanimage::Build(ThreeEntries, ThreeDisks));
    // The first part and a middle part have separate ids, and the text for a middle one also names
    // its number. The source parts stay in place after a refusal, so a second call can follow at
    // once.
    ExpectFailedCleanly(Rejoin("/data/backup001.zip"), -7, 11037);
    EXPECT_EQ(toolkit.texts().back(),
              "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte "
              "Diskette des Satzes ein");
    ExpectFailedCleanly(Rejoin("/data/backup002.zip"), -7, 11038);
    EXPECT_EQ(archiver.LastMessage(),
              "Dies ist Diskette Nr. 2 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette "
              "des Satzes ein");
}

TEST_F(SpanTest, SplitPartsAreFoundByTheirNames) {
    const spanimage::Stream set = spanimage::Build(ThreeEntries, ThreeDisks);
    volumes.AddFile("/data/set.z01", set.parts[0]);
    volumes.AddFile("/data/set.z02", set.parts[1]);
    // In this naming the last part, with the directory and the end record, is the one ending in
    // .zip, and the numbered parts come before it.
    volumes.AddFile("/data/set.zip", set.parts[2]);
    ASSERT_EQ(Rejoin("/data/set.zip"), 0) << archiver.LastMessage();
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, ThreeDisks));
    // The copy from the successful run is still in the target folder, so ExpectFailedCleanly,
    // which wants that folder empty, cannot be used for these two refusals.
    EXPECT_EQ(Rejoin("/data/set.z01"), -7);
    EXPECT_EQ(archiver.LastErrorCode(), 11037);
    EXPECT_EQ(Rejoin("/data/set.z02"), -7);
    EXPECT_EQ(archiver.LastErrorCode(), 11038);
    EXPECT_NE(archiver.LastMessage().find("Nr. 2 "), std::string::npos);
}

TEST_F(SpanTest, DescriptorEntriesTakeTheCentralSize) {
    // The cut at 2000 falls inside the first entry's data, so its 3000 bytes have to be counted
    // across two disks: 1957 on the first and 1043 on the second.
    const spanimage::Options options = MakeOptions({2000}, "", true);
    AddNumberedParts(spanimage::Build(ThreeEntries, options));
    ASSERT_EQ(Rejoin("/data/backup002.zip"), 0) << archiver.LastMessage();
    const std::string rejoined = ReadFile(output);
    EXPECT_EQ(rejoined, spanimage::Rejoined(ThreeEntries, options));
    // Offset 18 of a local header is the compressed size, and the copy begins with such a header.
    // The 0 there shows that the local header gives no length, so the 3000 must come from the
    // central directory.
    EXPECT_EQ(ReadLe32(reinterpret_cast<const unsigned char*>(rejoined.data()) + 18), 0u);
}

TEST_F(SpanTest, ProgressCountsEveryWrittenPiece) {
    const std::vector<Entry> entries = {MakeEntry("aaaaa", std::string(1000, 'a')),
                                        MakeEntry("bbbbb", std::string(9000, 'b'))};
    // Without cuts the set is a single part, so no piece is shortened by the end of a disk and the
    // expected sizes depend on the copy buffer alone.
    volumes.AddFile("/data/backup001.zip", spanimage::Build(entries, {}).bytes);
    messages.clear();
    ASSERT_EQ(Rejoin("/data/backup001.zip"), 0) << archiver.LastMessage();
    using P = ProgressType;
    // The total counts names and data, 10010 bytes, but not the fixed 30 bytes of each local
    // header, while FileStarted includes them. Data goes in pieces of at most 8192 bytes, so 9000
    // is reported as 8192 and 808. The directory and the end record give no BytesDone at all.
    const std::vector<ProgressEvent> expected = {
        {P::FileCountKnown, "", 2},
        {P::ByteTotalKnown, "", 5 + 1000 + 5 + 9000},
        {P::FileStarted, "aaaaa", 30 + 5 + 1000},
        {P::BytesDone, "", 30},
        {P::BytesDone, "", 5},
        {P::BytesDone, "", 1000},
        {P::FileStarted, "bbbbb", 30 + 5 + 9000},
        {P::BytesDone, "", 30},
        {P::BytesDone, "", 5},
        {P::BytesDone, "", 8192},
        {P::BytesDone, "", 808},
        {P::BatchFinished, "", 0},
    };
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(messages, (std::vector<std::string>{"Kopiere von:aaaaa", "Kopiere von:bbbbb"}));
}

TEST_F(SpanTest, DataRunningOverTheEndOfADiskFollowsOnWithoutAGap) {
    // The cut falls inside the second entry's data: 3926 bytes on disk 1, the rest on disk 2.
    const std::vector<Entry> entries = {MakeEntry("aaaaa", std::string(1000, 'a')),
                                        MakeEntry("bbbbb", spanimage::Noise(9000, 5))};
    // The second entry's data starts at 4 + 30 + 5 + 1000 + 30 + 5 = 1074, which leaves 5000 -
    // 1074 = 3926 bytes of it on the first disk.
    AddNumberedParts(spanimage::Build(entries, MakeOptions({5000})));
    ASSERT_EQ(Rejoin("/data/backup002.zip"), 0) << archiver.LastMessage();
    // The expected archive is built without cuts: where a set was divided must leave no trace in
    // the copy.
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(entries, {}));
    // Skips the closing BatchFinished and takes the two events before it. A piece ends where its
    // disk ends, although 8192 bytes would fit.
    const std::vector<ProgressEvent> tail(progress.end() - 3, progress.end() - 1);
    EXPECT_EQ(tail, (std::vector<ProgressEvent>{{ProgressType::BytesDone, "", 3926},
                                                {ProgressType::BytesDone, "", 5074}}));
}

TEST_F(SpanTest, RemovableDisksAreRequestedInTurn) {
    const spanimage::Stream set = spanimage::Build(ThreeEntries, ThreeDisks);
    auto& drive = volumes.AddDrive("/media/floppy/", DriveKind::Removable);
    // Drops what AddDrive put there, so that index i in `disks` is disk i of the set.
    drive.disks.clear();
    for (std::size_t i = 0; i < set.parts.size(); ++i)
        drive.disks.push_back({TZipArchiver::DiskLabel(static_cast<int>(i)),
                               {{"/media/floppy/backup.zip", set.parts[i]}}});
    // The drive starts with the last disk, where the directory is. Each request then takes the
    // next number from `swaps`. Disk index 2 comes up again at the end, because its entry data is
    // copied after that of the first two.
    drive.inserted = 2;
    drive.swaps = {0, 1, 2};
    ASSERT_EQ(Rejoin("/media/floppy/backup.zip"), 0) << archiver.LastMessage();
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, ThreeDisks));
    EXPECT_EQ(toolkit.texts(),
              (std::vector<std::string>{
                  "Bitte legen Sie Diskette 1 von 3 ein\nin Laufwerk: /media/floppy/",
                  "Bitte legen Sie Diskette 2 von 3 ein\nin Laufwerk: /media/floppy/",
                  "Bitte legen Sie Diskette 3 von 3 ein\nin Laufwerk: /media/floppy/",
              }));
}

TEST_F(SpanTest, RemovableDiskThatIsNotTheLastAsksAndMayBeCancelled) {
    const spanimage::Stream set = spanimage::Build(ThreeEntries, ThreeDisks);
    auto& drive = volumes.AddDrive("/media/floppy/", DriveKind::Removable);
    // All disks of a set carry the same file name, so the label is what tells them apart. This one
    // is labelled as the first and has no end record to start from.
    drive.disks = {{TZipArchiver::DiskLabel(0), {{"/media/floppy/backup.zip", set.parts[0]}}}};
    toolkit.answers = {BoxAnswer::Cancel};
    ExpectFailedCleanly(Rejoin("/media/floppy/backup.zip"), -7, 11007);
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_EQ(toolkit.boxes[0].icon, BoxIcon::Stop);
    EXPECT_EQ(toolkit.boxes[0].text,
              "Bitte legen Sie die letzte Diskette ein\nin Laufwerk: /media/floppy/");
    // The single box above is the request for the disk, which is not counted here. Zero means that
    // a cancel gets no further message.
    EXPECT_EQ(MessageBoxes(), 0);

    // Unattended, no request may be shown at all.
    archiver.SetUnattended(true);
    // Clears the request of the attended run, so that the check below sees boxes of the second run
    // only.
    toolkit.boxes.clear();
    ExpectFailedCleanly(Rejoin("/media/floppy/backup.zip"), -7, 11025);
    EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(SpanTest, ExistingOutputFileIsTrashedOrDeleted) {
    AddNumberedParts(spanimage::Build(ThreeEntries, ThreeDisks));
    // Keeps the trash inside the temporary target folder, away from the user's real one. The
    // variable is read from the environment of the whole process.
    const std::string trashHome = target / "xdg";
    setenv("XDG_DATA_HOME", trashHome.c_str(), 1);
    WriteFile(target / "old.tmp", "old contents");

    output = target / "old.tmp";
    ASSERT_EQ(archiver.ReadSpan("/data/backup003.zip", output), 0) << archiver.LastMessage();
    // The copy always gets the extension .zip, so the name handed back differs from the name
    // given, and old.tmp is cleared away even though the copy does not take its place.
    EXPECT_EQ(output, target / "old.zip");
    EXPECT_FALSE(fs::exists(target / "old.tmp"));
    EXPECT_EQ(ReadFile(trashHome + "/Trash/files/old.tmp"), "old contents");
    const std::string info = ReadFile(trashHome + "/Trash/info/old.tmp.trashinfo");
    // The comparison stops at the date's key, because the date itself changes from run to run.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + target.path() + "/old.tmp\nDeletionDate=", 0), 0u)
        << info;

    // A folder named without its final separator is used as a folder, never removed.
    output = target.path();
    ASSERT_EQ(archiver.ReadSpan("/data/backup003.zip", output), 0);
    EXPECT_EQ(fs::path(output).parent_path(), fs::path(target.path()));
    EXPECT_EQ(fs::path(output).extension(), ".zip");

    // A trash that cannot be made leaves the file where it was.
    setenv("XDG_DATA_HOME", (target / "old.zip").c_str(), 1);
    WriteFile(target / "kept.tmp", "kept");
    output = target / "kept.tmp";
    // The rejoin still counts as a success: failing to trash the old file is no reason to give up
    // the copy.
    ASSERT_EQ(archiver.ReadSpan("/data/backup003.zip", output), 0);
    EXPECT_EQ(ReadFile(target / "kept.tmp"), "kept");

    archiver.SetHowToDelete(DeleteOpts::htdFinal);
    // This name already ends in .zip, so here the old file really stands where the copy goes and
    // must be removed for good first.
    output = target / "old.zip";
    ASSERT_EQ(archiver.ReadSpan("/data/backup003.zip", output), 0);
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, ThreeDisks));
    EXPECT_FALSE(fs::exists(trashHome + "/Trash/files/old.zip"));
    // Later tests in the same process would otherwise look for a trash inside this test's folder.
    unsetenv("XDG_DATA_HOME");
}

// Sets with Zip64 records and data descriptors of each length, cut inside a
// descriptor and right after one, rejoin into the single-disk archive of the
// same entries; markers in the end record are resolved by the Zip64 record.
TEST_F(SpanTest, Zip64RecordsAndEveryDescriptorFormRejoin) {
    struct Row {
        bool zip64;
        // The four lengths are a CRC with two 4-byte sizes (12) or two 8-byte sizes (20), and each
        // of these with a 4-byte signature in front (16 and 24).
        std::size_t descriptor;  // 0: none
        bool endMarkers;
    };
    // Rows pair Zip64 sets with 12 and 16 bytes and plain sets with 20 and 24, so the length of a
    // descriptor cannot be derived from whether the set has Zip64 records.
    const std::vector<Row> rows = {
        {true, 0, false},   {true, 0, true},    {true, 24, true},   {true, 20, false},
        {true, 16, false},  {true, 12, true},   {false, 12, false}, {false, 20, false},
        {false, 24, false}, {false, 16, false},
    };
    for (const Row& row : rows) {
        // The stream offset at which the first descriptor begins: marker, local header, the name
        // "first.txt", a Zip64 field of 4 + 8 + 8 bytes if there is one, and the data. That gives
        // 3063 with Zip64 and 3043 without.
        const std::size_t firstDescriptor = 4 + 30 + 9 + (row.zip64 ? 20 : 0) + 3000;
        // The value 6 splits the descriptor itself: a 12-byte one after its CRC and two bytes of a
        // size, a 16-byte one inside its CRC. The second value puts the cut right behind the
        // descriptor, so the next disk starts with a local header.
        for (std::size_t into : {std::size_t{6}, row.descriptor}) {
            SCOPED_TRACE("zip64 " + std::to_string(row.zip64) + ", descriptor " +
                         std::to_string(row.descriptor) + ", markers " +
                         std::to_string(row.endMarkers) + ", cut " + std::to_string(into));
            // Without descriptors the cut falls inside the first entry's data.
            const std::size_t cut = row.descriptor ? firstDescriptor + into : 1000 + into;
            spanimage::Options options =
                spanimage::Zip64Options({cut, 15000}, row.descriptor, row.endMarkers);
            // Set afterwards because the rows without Zip64 start from the same options and differ
            // in this one flag.
            options.zip64 = row.zip64;
            const spanimage::Stream set = spanimage::Build(ThreeEntries, options);
            AddNumberedParts(set);
            ASSERT_EQ(Rejoin("/data/backup003.zip"), 0) << archiver.LastMessage();
            EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, options));
            // Each run picks a new name in the target folder, so finished copies would pile up
            // over the twenty runs.
            fs::remove(output);
        }
    }
}

// A Zip64 end record that is not where its locator says, with markers in
// the end record, cannot be resolved: the end record cannot be read.
TEST_F(SpanTest, MarkersWithoutTheirZip64RecordAreRefused) {
    spanimage::Stream set =
        spanimage::Build(ThreeEntries, spanimage::Zip64Options({1000, 15000}, 0, true));
    // Searches from the end, since the noise in the entry data could happen to contain the same
    // four bytes further ahead.
    const std::size_t record = set.parts[2].rfind(std::string("PK\x06\x06", 4));
    ASSERT_NE(record, std::string::npos);
    // Spoils the signature alone. The locator still points to this place, but what it finds there
    // is no longer a Zip64 end record.
    set.parts[2][record] = 'X';
    AddNumberedParts(set);
    ExpectFailedCleanly(Rejoin("/data/backup003.zip"), -7, 11011);
}

// Writes of the copy that fail from a chosen byte on with a chosen error,
// as on a full disk or a failing one.
struct InjectedWriteFault {
    // Static because the archiver is given a plain function, which cannot carry an object. The
    // values outlive a run, so each run has to reset `written`.
    static inline std::int64_t failFrom = 0;
    static inline int error = 0;
    static inline std::int64_t written = 0;

    static std::ptrdiff_t Write(int fd, const void* bytes, std::size_t count) {
        // A write that would pass the limit fails as a whole and stores nothing, unlike a file
        // size limit, which lets the bytes before it through. One that ends exactly at failFrom
        // still succeeds.
        if (written + static_cast<std::int64_t>(count) > failFrom) {
            errno = error;
            return -1;
        }
        const ssize_t n = write(fd, bytes, count);
        // Counts what was really written, so a short write moves the total by its true length and
        // an error not at all.
        written += n > 0 ? n : 0;
        return n;
    }
};

TEST_F(SpanTest, FullDiskIsNamedWithTheFolderOfTheCopy) {
    const std::string full =
        "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar: " + target.path() +
        "/\nDort fehlt der Platz für die zusammengefügte Kopie von /data/backup003.zip. Bitte "
        "Platz schaffen oder TMPDIR auf einen Ordner mit genug Platz setzen.";
    struct Row {
        int error;
        int id;
        std::string text;
    };
    // Lack of room and an exhausted quota mean the same to the user and share one text, which
    // names the target folder and the source.
    const std::vector<Row> rows = {
        {ENOSPC, 11032, full},
        {EDQUOT, 11032, full},
        // Any other failing write is reported with the piece being copied.
        {EIO, 11021, "Fehler beim Lesen der gepackten Daten"},
    };
    AddNumberedParts(spanimage::Build(ThreeEntries, ThreeDisks));
    archiver.SetOutputWrite(&InjectedWriteFault::Write);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        // In the copy the second entry's data starts at 3083, and a first piece of 8192 bytes from
        // there would end at 11275, so that write is the one refused.
        InjectedWriteFault::failFrom = 5000;  // inside the second entry's data
        InjectedWriteFault::error = row.error;
        InjectedWriteFault::written = 0;
        // The boxes of the previous row must go, because texts() is compared with exactly one
        // message below.
        toolkit.boxes.clear();
        ExpectFailedCleanly(Rejoin("/data/backup003.zip"), -7, row.id);
        EXPECT_EQ(archiver.LastMessage(), row.text);
        EXPECT_EQ(toolkit.texts(), std::vector<std::string>{row.text});
    }
    // Null brings back the normal writing. The same archiver then succeeds, so no failure before
    // it left a lasting state.
    archiver.SetOutputWrite(nullptr);
    ASSERT_EQ(Rejoin("/data/backup003.zip"), 0) << archiver.LastMessage();
    EXPECT_EQ(ReadFile(output), spanimage::Rejoined(ThreeEntries, ThreeDisks));
}

// However the copy ends early, through a stop asked for from a progress
// handler or a handler that fails, the partial copy is gone and nothing is open.
TEST_F(SpanTest, CopyEndedEarlyLeavesNothingBehind) {
    struct Row {
        const char* name;
        bool throws;  // the handler fails instead of asking for a stop
        std::int32_t result;
        int id;
    };
    const std::vector<Row> rows = {{"stop", false, -7, 11007}, {"handler fails", true, -9, 11024}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddNumberedParts(spanimage::Build(ThreeEntries, ThreeDisks));
        progress.clear();
        toolkit.boxes.clear();
        int writes = 0;
        archiver.OnProgress = [&](TZipArchiver& sender, ProgressType kind, const std::string& name,
                                  std::int64_t size) {
            // This handler replaces the fixture's, so it has to record the events itself;
            // ExpectFailedCleanly looks at the last of them.
            progress.push_back({kind, name, size});
            // The first three pieces are the 30-byte header, the name and the 957 data bytes on
            // the first disk. The fourth is the remaining 2043 from the second disk, so the copy
            // ends with both files open and one disk change done.
            if (kind != ProgressType::BytesDone || ++writes != 4)
                return;
            EXPECT_NE(sender.OutputHandle(), -1);
            if (row.throws)
                throw std::runtime_error("handler failed");
            sender.SetCancelRequested(true);
        };
        ExpectFailedCleanly(Rejoin("/data/backup003.zip"), row.result, row.id);
        // No piece may follow the one in which the handler acted.
        EXPECT_EQ(writes, 4);
        // A stop the caller asked for is not reported in a box, while a failing handler is.
        EXPECT_EQ(MessageBoxes(), row.throws ? 1 : 0);
        // Without this the request would carry over into the next row, which must end through its
        // exception alone.
        archiver.SetCancelRequested(false);
    }
}

// One failure of the table: how the set is spoilt and which id it gives.
struct FailureRow {
    // Arguments are positional with defaults, so a row that needs a late one, such as the write
    // limit, has to fill those before it with neutral values: nullptr, an empty string, -1 and -1.
    FailureRow(const char* rowName, int rowId, std::int32_t rowResult = -7,
               std::function<void(spanimage::Stream&)> rowSpoil = nullptr,
               std::string rowOutput = "", std::int64_t from = -1, std::int64_t to = -1,
               rlim_t limit = 0, std::function<void(FakeVolumes&)> rowFault = nullptr)
        : name(rowName),
          id(rowId),
          result(rowResult),
          spoil(std::move(rowSpoil)),
          outputPlace(std::move(rowOutput)),
          badFrom(from),
          badTo(to),
          writeLimit(limit),
          fault(std::move(rowFault)) {}

    const char* name;
    int id;
    std::int32_t result;
    std::function<void(spanimage::Stream&)> spoil;  // how the set is spoilt
    std::string outputPlace;                        // empty: the target folder
    std::int64_t badFrom;                           // unreadable bytes, from the second open on
    std::int64_t badTo;
    rlim_t writeLimit;  // the output cannot grow beyond this; 0: no limit
    // Run just before the rejoin to script the volume layer itself, for faults that changed bytes
    // in the set cannot cause.
    std::function<void(FakeVolumes&)> fault;
};

// Patches a 16- or 32-bit field of the stream.
void Patch16(std::string& s, std::size_t at, std::uint16_t v) {
    // ZIP fields are little-endian, so the low byte comes first: 60000 (0xEA60) is stored as 0x60,
    // 0xEA.
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}

class SpanFailureTest : public SpanTest, public ::testing::WithParamInterface<FailureRow> {};

// A set of one disk (ThisDisk 0, with the marker): entry 1 at 4, entry 2 after it.
const std::vector<Entry> TwoEntries = {
    MakeEntry("one.txt", std::string(100, '1')),
    MakeEntry("two.txt", std::string(9000, '2'), "comment", std::string("\x99\x99\x04\0abcd", 8)),
};
// These offsets count from the start of the set, marker included. 30 and 46 are the fixed lengths
// of a local and a central header, 7 the length of either name. They come to Local2 141, Data2
// 178, Central 9178 and Central2 9231.
constexpr std::size_t Local2 = 4 + 30 + 7 + 100;    // second local header
constexpr std::size_t Data2 = Local2 + 30 + 7;      // its data
constexpr std::size_t Central = Data2 + 9000;       // central directory
constexpr std::size_t Central2 = Central + 46 + 7;  // second central header
// Behind the second central header come its name, its 8-byte extra field and the 7 bytes of
// "comment", which puts the end record at 9299.
constexpr std::size_t EndRecord = Central2 + 46 + 7 + 8 + 7;

TEST_P(SpanFailureTest, IsReportedAndLeavesNothingBehind) {
    const FailureRow& row = GetParam();
    spanimage::Stream set = spanimage::Build(TwoEntries, MakeOptions({}, "archive comment"));
    // Proves the offsets above before anything is spoilt. If the image builder changed its layout,
    // the rows would otherwise patch the wrong bytes and fail for another reason than the one they
    // name.
    ASSERT_EQ(set.bytes.substr(EndRecord, 4), std::string("PK\x05\x06", 4));
    if (row.spoil)
        row.spoil(set);
    volumes.AddFile("/data/backup001.zip", set.bytes);
    FaultyVolumes faulty(volumes);
    // The first open serves the search for the end record and must work. Unreadable bytes start
    // with the second, so the fault hits the copy and not the search.
    faulty.activeFromOpen = 2;
    faulty.badFrom = row.badFrom;
    faulty.badTo = row.badTo;
    // The fixture's archiver works on the plain volume layer, so the faulty one needs an archiver
    // of its own. It borrows the progress handler so that events land in the same list.
    TZipArchiver subject(toolkit, faulty);
    subject.SetUnattended(true);
    subject.OnProgress = archiver.OnProgress;
    if (row.fault)
        row.fault(volumes);
    output = row.outputPlace.empty() ? target.path() + "/" : row.outputPlace;
    std::int32_t result = 0;
    {
        std::unique_ptr<OutputLimit> limit;
        if (row.writeLimit)
            limit = std::make_unique<OutputLimit>(row.writeLimit);
        // The limit applies to the whole process, so it is lifted at the end of this block, before
        // the test framework writes anything about the result.
        result = subject.ReadSpan("/data/backup001.zip", output);
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(subject.LastErrorCode(), row.id) << subject.LastMessage();
    EXPECT_TRUE(output.empty());
    EXPECT_TRUE(FilesInTarget().empty());
    EXPECT_FALSE(subject.ExtractBusy());
    EXPECT_EQ(subject.InputHandle(), -1);
    EXPECT_EQ(subject.OutputHandle(), -1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (ProgressEvent{ProgressType::BatchFinished, "", 0}));
}

// The copy has no marker, so everything in it lies 4 bytes earlier than in the set: 9174 instead
// of 9178.
const std::size_t OutCentral = Central - 4;  // where the directory lands in the output

// Unreadable ranges are offsets in the set, while write limits are offsets in the copy. DataWrite
// stops at 178, 4 bytes into the second entry's data, which starts at 174 there. CentralWrite
// stops 20 bytes into the first central header, and EndRecordWrite 10 bytes into the end record.
INSTANTIATE_TEST_SUITE_P(Table, SpanFailureTest,
                         ::
                             testing::Values(FailureRow{"NoTemporaryFile", 11027, -7, nullptr,
                                                        "/nonexistent-ravelbox-folder/"},
                                             FailureRow{"NoOutputFile", 11009, -7, nullptr,
                                                        "/nonexistent-ravelbox-folder/out.tmp"},
                                             FailureRow{"SeekFails", 11008, -7,
                                                        [](spanimage::Stream& s) {
                                                            // Larger than the reader's buffer, so
                                                            // the seek reaches the file.
                                                            s = spanimage::Build(
                                                                {TwoEntries[0],
                                                                 MakeEntry("big", std::string(
                                                                                      70000, 'b'))},
                                                                {});
                                                        },
                                                        "", -1, -1, 0,
                                                        [](FakeVolumes& v) {
                                                            // The sum is 70174, where the directory of the
                                                            // rebuilt set begins, so moving to the directory is
                                                            // the seek that fails.
                                                            v.faults.failingSeeks = {
                                                                4 + 30 + 7 + 100 + 30 + 3 + 70000};
                                                        }},
                                             FailureRow{"CentralHeaderMissing", 11013, -7,
                                                        [](spanimage::Stream& s) {
                                                            // Offset 10 is the total number of entries. With 3
                                                            // claimed, a third header is looked for where only
                                                            // the end record and its comment remain, 22 + 15 =
                                                            // 37 bytes, fewer than the 46 a central header
                                                            // takes.
                                                            Patch16(s.bytes, EndRecord + 10, 3);
                                                        }},
                                             FailureRow{"CentralSignature", 11015, -7,
                                                        [](spanimage::Stream& s) {
                                                            // The first central header stays intact, so the
                                                            // fault is met on the second pass through the
                                                            // directory.
                                                            s.bytes[Central2] = 'X';
                                                        }},
                                             FailureRow{"CentralNameShort", 11017, -7,
                                                        [](spanimage::Stream& s) {
                                                            // Offset 28 of a central header is the length of its
                                                            // name. 60000 bytes is more than the whole set, so
                                                            // the name cannot be read in full.
                                                            Patch16(s.bytes, Central2 + 28, 60000);
                                                        }},
                                             FailureRow{
                                                 "NoSpanMarker", 11031, -7,
                                                 [](spanimage::Stream& s) { s.bytes[0] = 'X'; }},
                                             FailureRow{"LocalHeaderShort", 11012, -7, nullptr, "",
                                                        Local2 + 10, Local2 + 20},
                                             FailureRow{"LocalSignature", 11014, -7,
                                                        [](spanimage::Stream& s) {
                                                            s.bytes[Local2 + 1] = 'X';
                                                        }},
                                             FailureRow{"LocalNameShort", 11016, -7,
                                                        [](spanimage::Stream& s) {
                                                            // Offset 26 is the length of the name in a local
                                                            // header. The field at this same place in a central
                                                            // header means something else, which is why the
                                                            // offsets differ between the two rows.
                                                            Patch16(s.bytes, Local2 + 26, 60000);
                                                        }},
                                             FailureRow{"LocalNameUnknown", 11026, -7,
                                                        [](spanimage::Stream& s) {
                                                            // The name becomes "Xwo.txt", still 7 bytes long and
                                                            // readable, but no entry of the directory is called
                                                            // that.
                                                            s.bytes[Local2 + 30] = 'X';
                                                        }},
                                             FailureRow{"LocalHeaderWrite", 11028, -7, nullptr, "",
                                                        -1, -1, 10},
                                             FailureRow{"LocalExtraRead", 11018, -7,
                                                        [](spanimage::Stream& s) {
                                                            // Give the second local header the
                                                            // extra field the central one has.
                                                            Patch16(s.bytes, Local2 + 28, 8);
                                                        },
                                                        "", Data2, Data2 + 4},
                                             FailureRow{"DataRead", 11021, -7, nullptr, "",
                                                        Data2 + 100, Data2 + 200},
                                             FailureRow{"DataWrite", 11021, -7,
                                                        nullptr, "", -1, -1, Data2},
                                             FailureRow{"DescriptorRead", 11020, -7,
                                                        [](
                                                            spanimage::Stream&
                                                                s) { s.bytes[Local2 + 6] = 8; },
                                                        "", Central, Central + 4},
                                             FailureRow{"CentralWrite", 11029, -7,
                                                        nullptr, "", -1, -1, OutCentral + 20},
                                             FailureRow{
                                                 "CentralExtraRead", 11019, -7, nullptr, "",
                                                 Central2 + 46 + 7 + 2, Central2 + 46 + 7 + 4},
                                             FailureRow{
                                                 "FileCommentRead", 11022, -7, nullptr, "",
                                                 Central2 + 46 + 7 + 8 + 2,
                                                 Central2 + 46 + 7 + 8 + 4},
                                             FailureRow{"EndRecordWrite", 11030, -7, nullptr, "",
                                                        -1, -1, EndRecord - 4 + 10},
                                             FailureRow{"ArchiveCommentRead", 11023, -7, nullptr,
                                                        "", EndRecord + 22 + 3, EndRecord + 22 + 5},
                                             FailureRow{"PartMissing", 11001, -7,
                                                        [](spanimage::Stream& s) {
                                                            // The directory is said to be on disk
                                                            // 2, which is not there.
                                                            Patch16(s.bytes, EndRecord + 4, 2);
                                                            // Both fields count from 0: this part now claims to
                                                            // be the third disk, with the directory on the
                                                            // second. That one would be backup002.zip, which was
                                                            // never added.
                                                            Patch16(s.bytes, EndRecord + 6, 1);
                                                        }},
                                             FailureRow{
                                                 "OutOfMemory", 10103, -8, nullptr, "", -1, -1, 0,
                                                 [](FakeVolumes& v) {
                                                     v.faults.onOpen = [] {
                                                         // Running out of memory has its own result, -8,
                                                         // apart from the -7 of the faults the rejoin detects
                                                         // itself.
                                                         throw std::bad_alloc();
                                                     };
                                                 }},
                                             FailureRow{
                                                 "UnknownFault", 11024, -9, nullptr, "", -1, -1, 0,
                                                 [](FakeVolumes& v) {
                                                     v.faults.onOpen = [] {
                                                         // An exception of no special kind ends in -9 and
                                                         // 11024, the same pair a failing progress handler
                                                         // gives.
                                                         throw std::runtime_error("odd");
                                                     };
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
