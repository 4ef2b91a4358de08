// The central directory reader on hand-built archives: where the parts of an
// archive lie, the warnings for odd layouts, and every fault of a bad archive.
#include <new>
#include <stdexcept>

#include "tests/zip/archiver_fixture.h"
#include "tests/zip/zip_image.h"

using namespace zipimage;

namespace {

// Builds the two-file archive that most of the tests start from, and whose sizes their numbers
// rest on. The local parts take 30 + 5 + 5 = 40 and 30 + 13 + 6 = 49 bytes, so the directory
// starts at 89; its records take 46 + 5 = 51 and 46 + 13 + 8 = 67, together 118. Tests change
// these bytes or the end record, hand the image to ListArchive, and look at the reported message
// numbers, the entries and the state left behind. A warning leaves the archive's name in place,
// while a fault empties it. Changing a name, comment or content here shifts the offsets written
// out in the tests.
std::vector<Entry> TwoEntries() {
    Entry a;
    a.name = "a.txt";
    a.data = "hello";
    Entry b;
    b.name = "dir/sub/b.txt";
    b.data = "world!";
    b.comment = "see/also";
    return {a, b};
}

// Replaces the 22-byte end record at the end of `archive`.
std::string WithEndRecord(std::string archive, const EndRecord& record) {
    // This fits only an archive without a comment or trailing data; otherwise the cut would fall
    // inside the comment and leave part of the old record.
    return archive.substr(0, archive.size() - 22) + EndOfCentralDir(record);
}

EndRecord EndFor(std::uint16_t count, std::uint32_t size, std::uint32_t start) {
    EndRecord r;
    // Both counts get the same number, as in an archive on a single disk. The values are taken as
    // given and may contradict the archive.
    r.entriesOnThisDisk = r.totalEntries = count;
    r.centralDirSize = size;
    r.centralDirStart = start;
    return r;
}

}  // namespace

using ZipList = ArchiverFixture;

// The smallest valid archive: an end record and nothing else. It has no entries and is still read
// without a report.
TEST_F(ZipList, EndRecordOnly) {
    ListArchive(EndOfCentralDir({}));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(archiver.Entries().empty());
    EXPECT_EQ(archiver.ArchiveFileSize(), 22);
    EXPECT_EQ(archiver.CentralDirOffset(), 0);
    EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
    EXPECT_EQ(archiver.ZipFilename(), "/data/a.zip");
    EXPECT_EQ(archiver.DriveRoot(), "/data/");
    EXPECT_EQ(archiver.WorkFileName(), "/data/a.zip");
}

TEST_F(ZipList, EmptyArchiveWithComment) {
    EndRecord end;
    end.comment = "0123456789";
    ListArchive(EndOfCentralDir(end));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(archiver.ArchiveComment(), "0123456789");
    // The size is 22 + 10 = 32, as the comment counts as part of the archive. The start offset is
    // expected at 32 too, not at 0 as for the bare record.
    EXPECT_EQ(archiver.ArchiveStartOffset(), 32);
    EXPECT_EQ(archiver.ArchiveFileSize(), 32);
}

TEST_F(ZipList, ReadsEntriesInDirectoryOrder) {
    const std::string archive = Archive(TwoEntries());
    ListArchive(archive);
    // The message is evaluated only when the check fails, that is when something was reported, so
    // messages[0] is not touched on an empty list.
    ASSERT_TRUE(reported.empty()) << messages[0];
    ASSERT_EQ(archiver.Entries().size(), 2u);
    const ZipDirEntry& b = archiver.Entries()[1];
    EXPECT_EQ(b.FileName, "dir/sub/b.txt");
    EXPECT_EQ(b.FileComment, "see/also");
    EXPECT_EQ(b.NameLength, 13);
    EXPECT_EQ(b.CommentLength, 8);
    EXPECT_EQ(b.CompressedSize, 6u);
    EXPECT_EQ(b.Crc32, 0x12345678u);
    EXPECT_EQ(b.ModDate, 0x5821);
    EXPECT_EQ(b.ExternalAttributes, 0x81A40000u);
    // The first file's local part fills bytes 0 to 39: 30 for the header, 5 for the name and 5 for
    // the data.
    EXPECT_EQ(b.LocalHeaderOffset, 40u);
    EXPECT_EQ(archiver.CentralDirOffset(), 40 + 49);
    EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
    EXPECT_EQ(archiver.ArchiveFileSize(), static_cast<std::int64_t>(archive.size()));
    EXPECT_EQ(archiver.LastDisk(), 0);
    EXPECT_FALSE(archiver.Spanned());
    EXPECT_FALSE(archiver.StructureWarning());
    EXPECT_EQ(archiver.InputHandle(), -1);
    // The hourglass must be followed by the default cursor, or the user would be left with a busy
    // pointer after the read.
    EXPECT_EQ(toolkit.cursors,
              (std::vector<ScreenCursor>{ScreenCursor::Hourglass, ScreenCursor::Default}));
    EXPECT_EQ(dirUpdates, 1);
}

// With 1000 bytes in front, the directory lies at 1089. If the offsets count the prefix, the end
// record says 1089 and all is in order. If not, it says 89, and the difference of 1000 gives the
// warning 10203. Both ways the same start and directory position must come out.
TEST_F(ZipList, DataInFrontOfTheArchive) {
    for (bool counted : {false, true}) {
        SCOPED_TRACE(counted);
        reported.clear();
        Layout layout;
        layout.prefix = std::string(1000, 'S');
        layout.offsetsCountPrefix = counted;
        ListArchive(Archive(TwoEntries(), layout));
        EXPECT_EQ(reported, counted ? std::vector<int>{} : std::vector<int>{10203});
        EXPECT_EQ(archiver.StructureWarning(), !counted);
        EXPECT_EQ(archiver.Entries().size(), 2u);
        EXPECT_EQ(archiver.ArchiveStartOffset(), 1000);
        EXPECT_EQ(archiver.CentralDirOffset(), 1000 + 89);
    }
}

// The comment holds a complete end record of 22 bytes and then "xyz", so the last signature lies
// 25 bytes before the end. That record is taken, and it states no entries, which hides the two
// real files. The three bytes behind it give 10204, and its directory position, which does not
// match where it lies, gives 10203. Both are warnings, so the name stays.
TEST_F(ZipList, EndSignatureInsideTheCommentWins) {
    Layout layout;
    layout.comment = EndOfCentralDir({}) + "xyz";
    const std::string archive = Archive(TwoEntries(), layout);
    ListArchive(archive);
    EXPECT_EQ(archiver.EndRecordOffset(), static_cast<std::int64_t>(archive.size()) - 25);
    EXPECT_TRUE(archiver.Entries().empty());
    EXPECT_EQ(reported, (std::vector<int>{10204, 10203}));
    EXPECT_EQ(archiver.ZipFilename(), "/data/a.zip");
}

TEST_F(ZipList, TrailingDataAfterTheArchive) {
    struct Row {
        const char* name;
        std::size_t fill;
        bool sectorAligned;
        char lastByte;
        std::vector<int> expected;
    };
    // Bytes behind the archive pass silently only if they are all zero, fewer than a sector, and
    // bring the file to a multiple of 512. Each of the later rows breaks one of these conditions.
    const std::vector<Row> rows = {
        {"zero fill to a sector", 100, true, '\0', {}},
        {"one byte not zero", 100, true, 'x', {10204}},
        {"length not a multiple of 512", 101, false, '\0', {10204}},
        {"a whole sector of zeros", 600, true, '\0', {10204}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reported.clear();
        const std::size_t bare = Archive(TwoEntries()).size() + row.fill;
        Layout layout;
        // The comment serves as padding. For a fill of 100, bare is 229 + 100 = 329, and 183 bytes
        // of comment make 512. The outer % 512 turns a padding of 512 into 0 when the size already
        // fits. With a fill of 101, 7 bytes give 337, which is no multiple.
        layout.comment = std::string(row.sectorAligned ? (512 - bare % 512) % 512 : 7, 'c');
        layout.trailer = std::string(row.fill, '\0');
        layout.trailer.back() = row.lastByte;
        const std::string archive = Archive(TwoEntries(), layout);
        // Checks the row's own premise, so that a change to TwoEntries cannot quietly turn it into
        // another case.
        ASSERT_EQ(archive.size() % 512 == 0, row.sectorAligned);
        ListArchive(archive);
        EXPECT_EQ(reported, row.expected);
        EXPECT_EQ(archiver.Entries().size(), 2u);
        // The archive ends with its comment; only the physical size includes the fill.
        EXPECT_EQ(archiver.ArchiveFileSize(), static_cast<std::int64_t>(archive.size() - row.fill));
        EXPECT_EQ(archiver.PhysicalFileSize(), static_cast<std::int64_t>(archive.size()));
        EXPECT_EQ(archiver.ArchiveComment(), layout.comment);
    }
}

TEST_F(ZipList, QuickTestIgnoresTheCommentLength) {
    const std::string plain = Archive(TwoEntries());
    // These are the true values of the archive, so the claimed comment length is the only thing
    // changed.
    EndRecord end = EndFor(2, 118, 89);
    end.commentLength = 5;  // a record in the last 22 bytes that claims a comment
    ListArchive(WithEndRecord(plain, end));
    // The record is accepted at 229 - 22 = 207 although no comment bytes follow it. The comment
    // comes out empty instead of being read past the end.
    EXPECT_EQ(archiver.EndRecordOffset(), static_cast<std::int64_t>(plain.size()) - 22);
    EXPECT_EQ(archiver.ArchiveComment(), "");
    EXPECT_EQ(reported.front(), 10203);
}

// Each row damages one thing. The entries column shows how far the reader got, as entries read
// before the fault stay in the list: a bad first name leaves none, a bad first extra field one, a
// bad second comment both.
TEST_F(ZipList, MalformedArchivesEndInTheirMessage) {
    const std::string good = Archive(TwoEntries());  // directory at 89, 118 bytes
    std::string badSignature = good;
    badSignature[89] = 'X';
    std::string longName = good;
    // Offsets 28, 30 and 32 of a central record hold the lengths of the name, the extra field and
    // the comment, low byte first. The second record starts at 89 + 51.
    longName[89 + 28] = '\x88';  // the first name claims 0x1388 bytes
    longName[89 + 29] = '\x13';
    std::string longExtra = good;
    longExtra[89 + 30] = '\x88';  // the first extra field runs past the end
    longExtra[89 + 31] = '\x13';
    std::string longComment = good;
    longComment[89 + 51 + 32] = '\x88';  // the second comment runs past the end
    longComment[89 + 51 + 33] = '\x13';
    EndRecord commentPastEnd = EndFor(2, 118, 89);
    commentPastEnd.comment = "abc";
    // Set apart from the text, so the record claims 500 bytes of comment while 3 follow.
    commentPastEnd.commentLength = 500;

    struct Row {
        const char* name;
        std::string archive;
        std::vector<int> reports;
        std::size_t entries;
    };
    // 70000 bytes are more than the longest possible tail, 22 + 65535 = 65557, so the search has
    // to give up before it reaches the start of the file. 0xFFFE is the highest ordinary count,
    // since 0xFFFF refers to the Zip64 record. In the row with the start at 0x200000 the size is
    // right, so the directory can still be found by counting back from the end record: 207 - 118 =
    // 89.
    const std::vector<Row> rows = {
        {"empty file", "", {11036}, 0},
        {"shorter than an end record", "PK\x05\x06 short", {11036}, 0},
        {"no end record", std::string(70000, 'z'), {11036}, 0},
        {"entry count that lies", WithEndRecord(good, EndFor(3, 118, 89)), {11013}, 2},
        {"entry count far too high", WithEndRecord(good, EndFor(0xFFFE, 118, 89)), {11013}, 2},
        {"wrong central signature", badSignature, {11015}, 0},
        {"name past the end", longName, {11017}, 0},
        {"extra field past the end", longExtra, {11013}, 1},
        {"comment past the end", longComment, {11022}, 2},
        // The records from the stated start run exactly to the end record:
        // only the size is wrong, and the records are read.
        {"directory larger than the file",
         WithEndRecord(good, EndFor(2, 0xFFFFFF00, 89)),
         {10203},
         2},
        {"directory start past the end", WithEndRecord(good, EndFor(2, 118, 0x200000)), {10203}, 2},
        {"archive comment past the end",
         good.substr(0, good.size() - 22) + EndOfCentralDir(commentPastEnd),
         {10204},
         2},
    };
    for (const Row& row : rows) {
        for (bool unattended : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (unattended ? " unattended" : ""));
            reported.clear();
            toolkit.boxes.clear();
            archiver.SetUnattended(unattended);
            ListArchive(row.archive);
            EXPECT_EQ(reported, row.reports);
            EXPECT_EQ(archiver.Entries().size(), row.entries);
            // Each report opens one box, warnings included, unless the component is unattended;
            // the list of reports is the same in both modes.
            EXPECT_EQ(MessageBoxes(), unattended ? 0 : static_cast<int>(row.reports.size()));
            // Only the last report decides, since a fault ends the read. Each row must list at
            // least one number, or back() would be called on an empty list.
            const bool failed = row.reports.back() != 10203 && row.reports.back() != 10204;
            EXPECT_EQ(archiver.ZipFilename(), failed ? "" : "/data/a.zip");
            if (failed) {
                EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
            }
            // The file must be closed after a fault as well as after a full read.
            EXPECT_EQ(archiver.InputHandle(), -1);
        }
    }
}

// Here the archive is sound or plainly empty of records and the file access fails instead. Each
// fault must end in exactly one report, an empty name and one directory update, so that listeners
// also learn of a failed read.
TEST_F(ZipList, FileFaultsEndInTheirMessage) {
    const std::string good = Archive(TwoEntries());
    struct Row {
        const char* name;
        std::string archive;
        FakeVolumes::Faults faults;
        int expected;
    };
    std::vector<Row> rows;
    rows.push_back({"cannot open", good, {}, 11001});
    rows.back().faults.unopenable = {"/data/a.zip"};
    // No record lies in the last 22 bytes of these 100, so the reader goes on to its wider search.
    // The file is smaller than the search window, which therefore starts at 0, and that is the
    // position made to fail.
    rows.push_back({"search window seek fails", std::string(100, 'x'), {}, 11008});
    rows.back().faults.failingSeeks = {0};
    rows.push_back({"search window reads short", std::string(100, 'x'), {}, 11011});
    rows.back().faults.readableLength = 50;
    rows.push_back({"out of memory", good, {}, 10103});
    // Exceptions from below must not leave the component. Running out of memory has a number of
    // its own, while other standard exceptions end in the general 10202.
    rows.back().faults.onOpen = [] { throw std::bad_alloc(); };
    rows.push_back({"unknown fault", good, {}, 10202});
    rows.back().faults.onOpen = [] { throw std::runtime_error("disk on fire"); };
    for (Row& row : rows) {
        for (bool unattended : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (unattended ? " unattended" : ""));
            reported.clear();
            toolkit.boxes.clear();
            dirUpdates = 0;
            archiver.SetUnattended(unattended);
            // The faults must be in place before ListArchive, which does the whole read before it
            // returns.
            volumes.faults = row.faults;
            ListArchive(row.archive);
            EXPECT_EQ(reported, std::vector<int>{row.expected});
            EXPECT_EQ(MessageBoxes(), unattended ? 0 : 1);
            EXPECT_EQ(archiver.ZipFilename(), "");
            EXPECT_EQ(dirUpdates, 1);
        }
    }
}

TEST_F(ZipList, QuietSearchReportsAnUnopenableFile) {
    // A first, successful read gives the component its name; only then is the file made unopenable
    // for the direct search.
    ListArchive(Archive(TwoEntries()));
    volumes.faults.unopenable = {"/data/a.zip"};
    EndOfCentralDirRecord record;
    EXPECT_FALSE(archiver.EndRecordSearch(record, SearchMode::Quiet));
    // Quiet suppresses the message about a missing end record, not the one about a file that
    // cannot be opened, which still opens a box unless unattended.
    EXPECT_EQ(reported, std::vector<int>{11002});
    EXPECT_EQ(MessageBoxes(), 1);
    archiver.SetUnattended(true);
    EXPECT_FALSE(archiver.EndRecordSearch(record, SearchMode::Quiet));
    EXPECT_EQ(MessageBoxes(), 1);
    // Drops the second 11002, so that one report is left. The last search, on a readable file
    // without an end record, must return false and leave the count at 1.
    reported.pop_back();
    volumes.faults = {};
    volumes.AddFile("/data/a.zip", std::string(100, 'x'));
    EXPECT_FALSE(archiver.EndRecordSearch(record, SearchMode::Quiet));
    EXPECT_EQ(reported.size(), 1u);
}

// Setting a name that leads to no file is no error, since it may be an archive still to be
// created. The name is kept, the list is empty and one update is sent for each write, but no file
// is opened and the cursor does not change.
TEST_F(ZipList, MissingFileEndsWithoutAWord) {
    for (const std::string name : {"/data/none.zip", ""}) {
        archiver.SetZipFilename(name);
        EXPECT_TRUE(reported.empty());
        EXPECT_TRUE(archiver.Entries().empty());
        EXPECT_EQ(archiver.ZipFilename(), name);
    }
    EXPECT_EQ(dirUpdates, 2);
    EXPECT_TRUE(toolkit.cursors.empty());
    EXPECT_TRUE(volumes.opened.empty());
}

// Writing an equal name is not skipped, so a caller can refresh the list this way. The entries are
// replaced, not added: after two reads there are 2, not 4.
TEST_F(ZipList, EveryWriteOfTheNameReadsAgain) {
    volumes.AddFile("/data/a.zip", Archive(TwoEntries()));
    archiver.SetZipFilename("/data/a.zip");
    archiver.SetZipFilename("/data/a.zip");
    EXPECT_EQ(dirUpdates, 2);
    EXPECT_EQ(volumes.opened.size(), 2u);
    EXPECT_EQ(archiver.Entries().size(), 2u);
}

TEST_F(ZipList, NamesAndCommentsByCodePage) {
    // 0x84 is ä in the OEM code page; bit 11 marks a name that already is UTF-8.
    // Under cpAuto a name that is not valid UTF-8 is read in the guessed code
    // page whatever the host; cpNone keeps the bytes where the OEM rule says so.
    // A flagged name that is no valid UTF-8 is read like an unflagged one, as
    // the engine reads it.
    struct Row {
        std::uint8_t host;
        std::uint8_t version;
        std::uint16_t flags;
        CodePageOpts codePage;
        bool converted;
    };
    // The cpNone rows show the OEM rule at work: host 6 and host 11 with version 50 are converted,
    // while host 0 with version 20 and host 3 with version 30 keep their bytes.
    const std::vector<Row> rows = {
        {0, 20, 0, CodePageOpts::cpAuto, true},      {0, 20, 0, CodePageOpts::cpOEM, true},
        {0, 20, 0, CodePageOpts::cpNone, false},     {6, 20, 0, CodePageOpts::cpNone, true},
        {11, 50, 0, CodePageOpts::cpNone, true},     {11, 20, 0, CodePageOpts::cpAuto, true},
        {3, 30, 0, CodePageOpts::cpAuto, true},      {3, 30, 0, CodePageOpts::cpOEM, true},
        {3, 30, 0, CodePageOpts::cpNone, false},     {0, 20, 0x0800, CodePageOpts::cpOEM, true},
        {6, 20, 0x0800, CodePageOpts::cpAuto, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.host) << "/" << int(row.version) << " flags "
                                        << row.flags << " cp " << int(row.codePage));
        Entry e;
        // A hex escape takes in as many hex digits as follow, so the characters after each one
        // matter: "/" and "." end it, whereas a letter from a to f would become part of the
        // number.
        e.name = "\x84/x\x81.txt";
        e.comment = "\x8e/";
        e.host = row.host;
        e.version = row.version;
        e.flags = row.flags;
        // The code page is applied while the directory is read, so it has to be set before the
        // listing.
        archiver.SetCodePage(row.codePage);
        ListArchive(Archive({e}));
        ASSERT_EQ(archiver.Entries().size(), 1u);
        const ZipDirEntry& entry = archiver.Entries()[0];
        EXPECT_EQ(entry.FileName, row.converted ? "ä/xü.txt" : e.name);
        EXPECT_EQ(entry.FileComment, row.converted ? "Ä/" : e.comment);
        // The length is that of the name as stored, 8 bytes, even though the converted name takes
        // 10 in UTF-8.
        EXPECT_EQ(entry.NameLength, 8);
        EXPECT_EQ(archiver.MadeByHost(), row.host);
        EXPECT_EQ(archiver.MadeByVersion(), row.version);
    }
}

TEST_F(ZipList, Zip64RecordsSupplyTheRealValues) {
    // 5 GiB is 5368709120, more than the 4294967295 that 32 bits can hold, so a value cut short on
    // the way would be noticed.
    const std::uint64_t fiveGiB = 5ull << 30;
    Entry e;
    e.name = "big.bin";
    e.compressedSize = 0xFFFFFFFF;
    e.uncompressedSize = 0xFFFFFFFF;
    e.localOffset = 0xFFFFFFFF;
    // The 64-bit values come in the order uncompressed size, compressed size, offset. The extra 1
    // keeps the two sizes apart, so that reading them in the wrong order fails.
    e.extra = Zip64Extra({fiveGiB + 1, fiveGiB, 0});
    const std::string local = LocalHeader(e);
    const std::string central = CentralHeader(e, 0);
    for (std::size_t prefix : {0, 300}) {
        SCOPED_TRACE(prefix);
        reported.clear();
        EndRecord end = EndFor(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        end.entriesOnThisDisk = 0xFFFF;
        // The positions in the tail are counted without the prefix. With 300 bytes in front they
        // all point 300 too low, and the reader must still find the Zip64 record, warn with 10203
        // and correct the offsets.
        const std::string archive =
            std::string(prefix, 'P') + local + central +
            Zip64Tail(1, central.size(), local.size(), local.size() + central.size()) +
            EndOfCentralDir(end);
        ListArchive(archive);
        ASSERT_EQ(archiver.Entries().size(), 1u);
        const ZipDirEntry& entry = archiver.Entries()[0];
        EXPECT_EQ(entry.UncompressedSize, fiveGiB + 1);
        EXPECT_EQ(entry.CompressedSize, fiveGiB);
        EXPECT_EQ(entry.LocalHeaderOffset, 0u);
        EXPECT_EQ(archiver.CentralDirOffset(), static_cast<std::int64_t>(prefix + local.size()));
        EXPECT_EQ(archiver.ArchiveStartOffset(), static_cast<std::int64_t>(prefix));
        EXPECT_EQ(reported, prefix ? std::vector<int>{10203} : std::vector<int>{});
    }
}

TEST_F(ZipList, Zip64RecordBesideAPlainEndRecord) {
    // Some writers add the Zip64 records although every value fits the plain record.
    Entry e;
    const std::string local = LocalHeader(e);
    const std::string central = CentralHeader(e, 0);
    // The Zip64 records lie between the directory and the end record, 56 + 20 = 76 bytes by the
    // standard. Counting the directory's size back from the end record alone would land 76 bytes
    // too late and look like data in front, so no report and a start of 0 are expected.
    const std::string archive =
        local + central +
        Zip64Tail(1, central.size(), local.size(), local.size() + central.size()) +
        EndOfCentralDir(EndFor(1, static_cast<std::uint32_t>(central.size()),
                               static_cast<std::uint32_t>(local.size())));
    ListArchive(archive);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(archiver.Entries().size(), 1u);
    EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
}

TEST_F(ZipList, Zip64LocatorWithoutItsRecord) {
    Entry e;
    const std::string local = LocalHeader(e);
    const std::string central = CentralHeader(e, 0);
    // The locator is given position 5, which lies inside the local header. With the signature in
    // front of the locator spoilt as well, no record is found in either place. The end record
    // holds only markers, so there is nothing to fall back on and the read fails.
    std::string tail = Zip64Tail(1, central.size(), local.size(), 5);
    tail[0] = 'X';  // the record's signature is gone; the locator stays
    ListArchive(local + central + tail + EndOfCentralDir(EndFor(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)));
    EXPECT_EQ(reported, std::vector<int>{11011});
}

TEST_F(ZipList, HundredThousandEntries) {
    std::string central;
    Entry e;
    // All directory records point to this one local header at 0, which keeps the image small; the
    // listing does not need a separate file part for each entry.
    e.data.clear();
    const std::string local = LocalHeader(e);
    const std::uint64_t count = 100000;
    for (std::uint64_t i = 0; i < count; ++i)
        central += CentralHeader(e, 0);
    // 100000 does not fit into 16 bits, so the count can come only from the Zip64 record.
    const std::string archive =
        local + central +
        Zip64Tail(count, central.size(), local.size(), local.size() + central.size()) +
        EndOfCentralDir(EndFor(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
    ListArchive(archive);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(archiver.Entries().size(), count);
}

// Records beyond the stated count are read while the directory holds them,
// with a warning naming both numbers; the 16-bit wrap is named as such.
TEST_F(ZipList, RecordsBeyondTheStatedCountAreRead) {
    Entry e;
    e.data.clear();
    const std::string local = LocalHeader(e);
    struct Row {
        const char* name;
        std::uint64_t records;
        std::uint16_t stated;
        std::string message;
    };
    // 65537 records leave 65537 - 65536 = 1 in the 16-bit count. In the first row 5 and 3 do not
    // differ by a multiple of 65536, so the message says nothing of a wrap.
    const std::vector<Row> rows = {
        {"count too low", 5, 3,
         "Warnung - die Zahl der Einträge im Endsatz stimmt nicht: angegeben 3, gefunden 5"},
        {"count wrapped", 65537, 1,
         "Warnung - die Zahl der Einträge im Endsatz stimmt nicht: angegeben 1, gefunden 65537 "
         "(die 16-Bit-Zahl ist übergelaufen)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reported.clear();
        std::string central;
        for (std::uint64_t i = 0; i < row.records; ++i)
            central += CentralHeader(e, 0);
        // The directory's size and start are right, so only the count is in question and 10206 is
        // the sole report.
        ListArchive(local + central +
                    EndOfCentralDir(EndFor(row.stated, static_cast<std::uint32_t>(central.size()),
                                           static_cast<std::uint32_t>(local.size()))));
        EXPECT_EQ(reported, std::vector<int>{10206});
        EXPECT_EQ(archiver.LastMessage(), row.message);
        EXPECT_EQ(archiver.Entries().size(), row.records);
        EXPECT_EQ(archiver.ZipFilename(), "/data/a.zip");
    }
}

// A directory size 16 bytes short with the right start: the records from
// the start decide, not a guess of 16 bytes of leading data.
TEST_F(ZipList, ShortDirectorySizeIsResolvedByTheRecords) {
    const std::string good = Archive(TwoEntries());  // directory at 89, 118 bytes
    // The stated directory ends at 89 + 102 = 191, but the end record lies at 207. Counting 102
    // back from there would give 105, in the middle of the first record; the record found at 89
    // settles it.
    ListArchive(WithEndRecord(good, EndFor(2, 118 - 16, 89)));
    EXPECT_EQ(reported, std::vector<int>{10203});
    EXPECT_EQ(archiver.Entries().size(), 2u);
    EXPECT_EQ(archiver.CentralDirOffset(), 89);
    EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
}
