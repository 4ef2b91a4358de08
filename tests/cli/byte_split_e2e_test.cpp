// Byte-split sets made by split(1) and by 7zz -v from archives of zip and
// 7zz: one item each in a batch, unpacked to the same files unzip makes of
// the whole archive, listed like the whole, a missing middle piece named and
// a shortened piece reported as an error of that archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "tests/cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every file below `root` with its content.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    // recursive_directory_iterator throws on a missing folder. An empty map instead lets an
    // archive that was not unpacked show up as a failed comparison.
    if (!fs::exists(root))
        return files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file())
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Keys are relative to root, so trees in different places compare equal when names and
        // bytes match.
        files[fs::relative(item.path(), root).string()] = text.str();
    }
    return files;
}

class ByteSplitEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!shell("command -v zip && command -v unzip && command -v 7zz && command -v split"))
            GTEST_SKIP() << "zip, unzip, 7zz and split are needed";
        // Random bytes hardly compress, so the noise alone takes about 300000 bytes in the
        // archive; with the text file added, x.zip passes 3 * 102400 = 307200 and needs a fourth
        // piece. The fixed seed gives the same bytes in each run.
        std::mt19937 generator(5);
        std::string noise(300000, '\0');
        for (char& c : noise)
            c = static_cast<char>(generator() & 0xff);
        dir.file("in/data/noise.bin", noise);
        std::string lines;
        for (int i = 0; i < 40000; ++i)
            lines += std::to_string(i) + "\n";
        dir.file("in/data/lines.txt", lines);
        const std::string in = shellQuoted(dir / "in");
        ASSERT_TRUE(shell("cd " + in + " && zip -qr -X ../x.zip data"));
        ASSERT_TRUE(shell("cd " + in + " && 7zz a -tzip -bd ../seven.zip data"));
        ASSERT_TRUE(shell("cd " + in + " && 7zz a -tzip -bd -v100k ../src/seven.zip data"));
        ASSERT_TRUE(fs::exists(dir / "src/seven.zip.003"));
        // Three digits counted from 1 give x.zip.001, x.zip.002 and so on; 100k means 102400 bytes
        // a piece.
        ASSERT_TRUE(shell("split -b 100k -d -a 3 --numeric-suffixes=1 " +
                          shellQuoted(dir / "x.zip") + " " + shellQuoted(dir / "src/x.zip.")));
        // The same bytes under a name without .zip: the batch is still expected to take plain.001
        // as an archive.
        ASSERT_TRUE(shell("split -b 100k -d -a 3 --numeric-suffixes=1 " +
                          shellQuoted(dir / "x.zip") + " " + shellQuoted(dir / "src/plain.")));
        ASSERT_TRUE(fs::exists(dir / "src/x.zip.004"));
        ASSERT_TRUE(shell("unzip -q " + shellQuoted(dir / "x.zip") + " -d " +
                          shellQuoted(dir / "expected")));
    }

    TempFolder dir{"ravelbox-bytesplit"};
};

TEST_F(ByteSplitEndToEnd, EachSetIsOneArchiveUnpackedLikeTheWhole) {
    CliRun run = runCli({"--batch", dir / "src", "-d", dir / "out"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("3 von 3 Zip-Dateien entpackt, keine Fehler\n", 0), 0u) << run.out;
    const auto expected = contents(dir / "expected");
    // Guards the loop below, as two empty maps would compare equal too.
    ASSERT_EQ(expected.size(), 2u);
    // Piece number and .zip both fall away: x.zip.001 unpacks to out/x, plain.001 to out/plain.
    for (const char* folder : {"x", "plain", "seven"})
        EXPECT_EQ(contents(dir / (std::string("out/") + folder)), expected) << folder;
}

TEST_F(ByteSplitEndToEnd, ListOfTheFirstPieceIsTheListOfTheWhole) {
    for (const auto& [pieces, whole] : std::vector<std::pair<std::string, std::string>>{
             {"src/x.zip.001", "x.zip"}, {"src/seven.zip.001", "seven.zip"}}) {
        CliRun split = runCli({"--list", dir / pieces});
        CliRun joined = runCli({"--list", dir / whole});
        EXPECT_EQ(split.status, 0) << split.err;
        EXPECT_EQ(split.out, joined.out) << pieces;
        // Two empty listings would be equal as well, so one known entry is looked for.
        EXPECT_NE(split.out.find("data/noise.bin"), std::string::npos) << split.out;
    }
}

TEST_F(ByteSplitEndToEnd, ListNamesAMissingMiddlePiece) {
    fs::remove(dir / "src/x.zip.002");
    const std::string first = dir / "src/x.zip.001";
    CliRun run = runCli({"--list", first});
    EXPECT_EQ(run.status, 1);
    // The first piece and the later ones are still there, yet no partial list may be printed.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, first + ": Teil x.zip.002 fehlt\n");
}

TEST_F(ByteSplitEndToEnd, MissingOrShortenedPieceFailsOnlyItsArchive) {
    struct Row {
        const char* label;
        const char* damage;
        const char* report;
    };
    // Each damage is a command run inside the copy. Truncating cuts the middle piece from 102400
    // to 50000 bytes: no number is missing then, so the fault has to surface as an error of the
    // archive, not as a missing piece.
    for (const Row& row :
         {Row{"missing middle", "rm x.zip.002", "x.zip.001: Teil x.zip.002 fehlt"},
          Row{"shortened middle", "truncate -s 50000 x.zip.002", "x.zip.001: Fehler"}}) {
        SCOPED_TRACE(row.label);
        fs::remove_all(dir / "work");
        // Files left by the first row would otherwise let the check on out/plain pass in the
        // second without any unpacking.
        fs::remove_all(dir / "out");
        fs::copy(dir / "src", dir / "work");
        ASSERT_TRUE(shell("cd " + shellQuoted(dir / "work") + " && " + row.damage));
        CliRun run = runCli({"--batch", dir / "work", "-d", dir / "out"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.rfind("2 von 3 Zip-Dateien entpackt, 1 mit Fehlern: x.zip.001\n", 0), 0u)
            << run.out;
        EXPECT_NE(run.err.find(row.report), std::string::npos) << run.err;
        // plain was split from the same x.zip, so it is the undamaged twin of the set that fails.
        EXPECT_EQ(contents(dir / "out/plain"), contents(dir / "expected"));
    }
}

}  // namespace
