// The directory reader on archives written by real tools (Python's zipfile,
// Info-ZIP zip), on a file beyond 2 GiB and on the shared corpus, through the
// Linux volume layer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/volumes/linux_volumes.h"
#include "tests/fakes/fake_toolkit.h"
#include "tests/fakes/temp_folder.h"
#include "tests/zip/zip_image.h"
#include "zip/ZipArch.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The exit status of `command -v` tells whether the shell finds the tool; its output is thrown
// away. The name goes into the command line unquoted, so it must be a plain command name.
bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Each test builds an archive with Run, reads it with List and then compares the archiver's fields
// and `reported`. The archiver is unattended, so a report ends up in the vector instead of in a
// box.
class ZipTools : public ::testing::Test {
  protected:
    ZipTools() {
        archiver.SetUnattended(true);
        // Keeps the archiver's own last error code and not the code passed to the handler. An
        // empty vector therefore means that no message was raised at all.
        archiver.OnMessage = [this](TZipArchiver& sender, int, const std::string&) {
            reported.push_back(sender.LastErrorCode());
        };
    }

    // Runs a shell command inside the temporary folder.
    void Run(const std::string& command) {
        // The quotes keep a folder name with blanks in one piece, and `&&` stops the command from
        // running elsewhere if the folder change fails. The ASSERT leaves this helper only; the
        // calling test goes on.
        const std::string line = "cd '" + dir.string() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }

    void List(const fs::path& path) {
        // Setting the file name starts the listing, so older reports have to go first; a test that
        // lists several archives would otherwise see them added up.
        reported.clear();
        archiver.SetZipFilename(path.string());
    }

    // A set ignores the order of the entries and merges equal names. Tests that care about order
    // or the exact count look at Entries() instead.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const ZipDirEntry& e : archiver.Entries())
            names.insert(e.FileName);
        return names;
    }

    // Members are built in the order of declaration: `dir` takes its value from `folder`, and the
    // archiver below receives the toolkit and the volumes, so those have to come before it.
    TempFolder folder{"ziptools"};
    fs::path dir = folder.path();
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver{toolkit, volumes};
    std::vector<int> reported;
};

}  // namespace

TEST_F(ZipTools, PythonZipfileArchive) {
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 missing";
    // The shell sees one double-quoted argument, so the Python code uses single quotes only. The
    // line breaks and the indentation reach Python unchanged, and the `with` block depends on
    // them. A name ending in a slash makes a folder entry.
    Run("python3 -c \"import zipfile\n"
        "with zipfile.ZipFile('p.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.comment = b'made by python'\n"
        "    z.writestr('docs/', '')\n"
        "    z.writestr('docs/readme.txt', 'x' * 5000)\n"
        "    z.writestr('Grüße/ä.txt', 'umlaut')\n\"");
    List(dir / "p.zip");
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(Names(), (std::set<std::string>{"docs/", "docs/readme.txt", "Grüße/ä.txt"}));
    EXPECT_EQ(archiver.ArchiveComment(), "made by python");
    EXPECT_EQ(archiver.ArchiveStartOffset(), 0);
    // Entries keep the order of the central directory, which here is the order of writing: index 0
    // is `docs/`, index 1 the text of 5000 characters. Method 8 is deflate, as asked for with
    // ZIP_DEFLATED.
    EXPECT_EQ(archiver.Entries()[1].UncompressedSize, 5000u);
    EXPECT_EQ(archiver.Entries()[1].Method, 8);
    EXPECT_EQ(archiver.DriveRoot().back(), '/');
}

TEST_F(ZipTools, PythonZip64EndRecordsForManyEntries) {
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 missing";
    // More entries than the plain end record can count.
    Run("python3 -c \"import zipfile\n"
        "with zipfile.ZipFile('many.zip', 'w') as z:\n"
        "    for i in range(66000): z.writestr('f%06d' % i, '')\n\"");
    List(dir / "many.zip");
    EXPECT_TRUE(reported.empty());
    // The plain end record counts in 16 bits, up to 65535. A count cut to that width would be
    // 66000 - 65536 = 464, so the full number shows that the Zip64 record was used.
    ASSERT_EQ(archiver.Entries().size(), 66000u);
    EXPECT_EQ(archiver.Entries().front().FileName, "f000000");
    // The index is padded to six digits and runs from 0 to 65999, so the last name is f065999.
    EXPECT_EQ(archiver.Entries().back().FileName, "f065999");
}

TEST_F(ZipTools, InfoZipArchivesWithCommentAndPrefix) {
    if (!HaveTool("zip"))
        GTEST_SKIP() << "zip missing";
    // Makes three archives with the same content: a plain one with a comment, one behind a stub of
    // 1000 letters whose offsets still count from the start of the plain archive, and a copy of
    // that one whose offsets `zip -A` has moved by those 1000 bytes.
    Run("mkdir -p in/sub && echo one > in/a.txt && echo two > in/sub/b.txt && "
        "zip -q -r plain.zip in && echo 'the comment' | zip -q -z plain.zip && "
        "head -c 1000 /dev/zero | tr '\\0' 'S' > stub && cat stub plain.zip > sfx.zip && "
        "cp sfx.zip adjusted.zip && zip -q -A adjusted.zip");
    List(dir / "plain.zip");
    EXPECT_TRUE(reported.empty());
    // `zip -r` stores the folders as entries of their own, which gives four names for two files.
    EXPECT_EQ(Names(), (std::set<std::string>{"in/", "in/a.txt", "in/sub/", "in/sub/b.txt"}));
    EXPECT_EQ(archiver.ArchiveComment(), "the comment");

    List(dir / "sfx.zip");
    // The recorded offsets are 1000 too small. The reader notices the difference, reports 10203,
    // and still lists the four entries with the stub's length as start offset.
    EXPECT_EQ(reported, std::vector<int>{10203});
    EXPECT_EQ(archiver.ArchiveStartOffset(), 1000);
    EXPECT_EQ(archiver.Entries().size(), 4u);

    List(dir / "adjusted.zip");
    // Here the offsets already count the stub, so nothing is reported, yet the start offset is
    // still found to be 1000.
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(archiver.ArchiveStartOffset(), 1000);
}

TEST_F(ZipTools, InfoZipSplitSetAsNumberedParts) {
    if (!HaveTool("zip"))
        GTEST_SKIP() << "zip missing";
    // Parts are looked up by their number on fixed drives; on a removable drive the archiver would
    // ask for disks instead.
    if (volumes.driveKind(volumes.driveRoot(dir.string())) != DriveKind::Fixed)
        GTEST_SKIP() << "the temporary folder is not on a fixed drive";
    // Random bytes do not shrink, so 6 * 30000 = 180000 bytes need three parts of 65536. zip calls
    // the early parts .z01 and .z02 and the last one .zip; the renaming gives them the three-digit
    // numbers that the part lookup expects.
    Run("mkdir in && for i in 1 2 3 4 5 6; do head -c 30000 /dev/urandom > in/f$i.bin; done && "
        "zip -q -r -s 64k split.zip in && mv split.z01 backup001.zip && "
        "mv split.z02 backup002.zip && mv split.zip backup003.zip");
    List(dir / "backup003.zip");
    EXPECT_TRUE(reported.empty());
    // Six files and the folder entry `in/`.
    EXPECT_EQ(Names().size(), 7u);
    // Disks count from zero, so the last of three parts is 2.
    EXPECT_EQ(archiver.LastDisk(), 2);
    EXPECT_TRUE(archiver.Spanned());
    EXPECT_TRUE(toolkit.boxes.empty());

    // The first part holds no end record. It is recognised as the beginning of a set and reported
    // as such.
    List(dir / "backup001.zip");
    EXPECT_EQ(reported, std::vector<int>{11045});
}

TEST_F(ZipTools, ArchiveBeyondTwoGibibytes) {
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 missing";
    // 3 GiB is 3221225472: more than a signed 32-bit offset can hold (2147483647), but still
    // within the unsigned 32-bit fields of a plain archive. The `ll` keeps the shift itself from
    // overflowing an int.
    const std::int64_t prefix = 3ll << 30;
    const fs::path big = dir / "big.zip";
    { std::ofstream out(big, std::ios::binary); }
    fs::resize_file(big, static_cast<std::uintmax_t>(prefix));  // sparse: no disk space used
    // Appending to a file that is not an archive writes offsets that count the prefix.
    Run("python3 -c \"import zipfile\n"
        "with zipfile.ZipFile('big.zip', 'a') as z: z.writestr('tail.txt', 'end')\"");
    List(big);
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(archiver.Entries().size(), 1u);
    EXPECT_EQ(archiver.ArchiveStartOffset(), prefix);
    // The local header and the data of tail.txt lie between the prefix and the directory, hence
    // greater and not equal.
    EXPECT_GT(archiver.CentralDirOffset(), prefix);

    // The same archive whose offsets leave the prefix out.
    const std::string image = zipimage::Archive({zipimage::Entry{}});
    // Opening with `in` and `out` together keeps the existing bytes; `out` alone would empty the
    // file and lose the prefix. The temporary stream closes at the end of the statement, so the
    // data is written before the resize.
    std::ofstream(big, std::ios::binary | std::ios::in | std::ios::out)
        .seekp(prefix)
        .write(image.data(), static_cast<std::streamsize>(image.size()));
    // Ends the file right behind the new image, so nothing of the Python archive can follow its
    // end record.
    fs::resize_file(big, static_cast<std::uintmax_t>(prefix) + image.size());
    List(big);
    EXPECT_EQ(reported, std::vector<int>{10203});
    EXPECT_EQ(archiver.ArchiveStartOffset(), prefix);
}

TEST_F(ZipTools, FolderGivenAsArchive) {
    // A folder is no error: nothing is reported, the name is kept and no cursor change takes
    // place.
    List(dir);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(archiver.ZipFilename(), dir.string());
    EXPECT_TRUE(toolkit.cursors.empty());
}

TEST_F(ZipTools, CorpusIsReadWithoutFalseErrors) {
    const fs::path corpus = RAVELBOX_CORPUS_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus";
    // What the directory reader reports for the archives that are not sound
    // as a whole; every other archive must read without any report.
    const std::map<std::string, std::vector<int>> expected = {
        {"truncated.zip", {11036}},
        {"bad-eocd-magic.zip", {11036}},
        {"strong-encryption-cdir.zip", {11015}},  // the directory itself is encrypted
        {"junk-at-start.zip", {10203}},
        {"sfx-prefix-1024.zip", {10203}},
        {"padded-prefix-89.zip", {10203}},
        {"bad-cdir-offset.zip", {10203}},
        {"junk-at-end.zip", {10204}},
    };
    // Counted so that an empty or half-filled corpus folder cannot pass unnoticed.
    int archives = 0;
    for (const auto& item : fs::directory_iterator(corpus)) {
        const std::string name = item.path().filename().string();
        if (item.path().extension() != ".zip" && item.path().extension() != ".zipx")
            continue;
        ++archives;
        SCOPED_TRACE(name);
        List(item.path());
        const auto it = expected.find(name);
        // A name missing from the table stands for an empty list, so a new corpus file must read
        // without a report unless it gets a row.
        EXPECT_EQ(reported, it == expected.end() ? std::vector<int>{} : it->second);
        if (reported.empty()) {
            EXPECT_EQ(archiver.ZipFilename(), item.path().string());
        }
    }
    EXPECT_GE(archives, 60);

    // Its end record names disk 2 as the last disk of a set: the directory
    // reads, and the extraction takes the multi-disk road, which needs disk 1.
    List(corpus / "multidisk-claimed.zip");
    // Zero-based, so disk 2 is stored as 1.
    EXPECT_EQ(archiver.LastDisk(), 1);
    EXPECT_TRUE(archiver.Spanned());
}
