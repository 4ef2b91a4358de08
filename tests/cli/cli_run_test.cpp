// The command line run in-process: help and version, the wizard's folder
// checks with their exit status, and the archive listing on archives built
// here by Python's zipfile.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/archive_listing.h"
#include "tests/cli/cli_fixture.h"

namespace {

TEST(CliRun, HelpAndVersion) {
    CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("ravelbox --batch QUELLE [QUELLE...]"), std::string::npos);
    CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("Archivkomponente 1.52 K"), std::string::npos) << version.out;
}

struct CheckRow {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the temporary folder
    // Expected start of the text after "ravelbox: ". With a closing newline the message must end
    // there; without one a path or other detail may follow.
    std::string message;
};

class FolderChecks : public ::testing::TestWithParam<CheckRow> {};

TEST_P(FolderChecks, RefuseWithTheWizardsTextAndStatusTwo) {
    TempFolder dir{"ravelbox-cli"};
    dir.folder("empty");
    dir.file("nozips/readme.txt");
    // A part of a split set without its zip file; the NoArchives row relies on it not being
    // counted as an archive.
    dir.file("nozips/set.z01");
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        // "@/nozips" becomes the temporary path plus "/nozips", and "@" alone the folder itself.
        // The arguments were copied first because test parameters are const.
        if (arg.rfind("@", 0) == 0)
            arg = dir.path() + arg.substr(1);
    }
    CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("ravelbox: " + GetParam().message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FolderChecks,
    ::testing::Values(
        CheckRow{"EmptyFolderName", {"--batch", ""}, "Kein Ordner angegeben!\n"},
        CheckRow{"MissingFolder", {"--batch", "@/nowhere"}, "Ordner nicht gefunden!\n"},
        CheckRow{
            "FileInsteadOfFolder", {"--batch", "@/nozips/readme.txt"}, "Ordner nicht gefunden!\n"},
        CheckRow{"NoArchives", {"--batch", "@/nozips"}, "Keine Zip-Dateien vorhanden/angegeben!\n"},
        CheckRow{"EmptyFolderRecursive",
                 {"--batch", "@/empty", "-r"},
                 "Keine Zip-Dateien vorhanden/angegeben!\n"},

        CheckRow{
            "ListMissingArchive", {"--list", "@/nozips/gone.zip"}, "Zip-Datei nicht gefunden: "},
        CheckRow{"ListFolder", {"--list", "@/nozips"}, "Keine reguläre Datei "},
        CheckRow{"UnknownOption", {"--batch", "@", "--fast"}, "Unbekannte Option"},
        CheckRow{
            "SecondSourceMissing", {"--batch", "@/nozips", "@/gone"}, "Ordner nicht gefunden! "},
        CheckRow{"ArchiveSourceMissing",
                 {"--batch", "@/nozips", "@/gone.zip"},
                 "Zip-Datei nicht gefunden: "},
        // Unpacking into "/" by default is never what was meant.
        CheckRow{"NoCommonFolderWithoutDest",
                 {"--batch", "@/nozips", "/proc"},
                 "Die Quellen haben keinen gemeinsamen Ordner"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliRun, UnwritableBaseIsRefused) {
    TempFolder dir{"ravelbox-cli"};
    // A file with an archive's name gets the run past the check for missing archives; its content
    // does not matter, because the target is refused first.
    dir.file("src/a.zip", "not really an archive");
    // A regular file in the path stops the folder from being made even for root, which a read-only
    // folder would not.
    dir.file("blocker", "a file");
    CliRun run = runCli({"--batch", dir / "src", "-d", dir / "blocker/out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Zielverzeichnis kann nicht angelegt werden: " + dir / "blocker/out"),
              std::string::npos)
        << run.err;
}

// Builds an archive with Python's zipfile: `script` gets `z` open for writing.
bool pythonZip(const std::string& path, const std::string& script) {
    // The lines of `script` must begin without indentation, since they are pasted between two
    // top-level statements. Closing writes the central directory, without which the archive could
    // not be read.
    std::string program =
        "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n" + script + "\nz.close()\n";
    return shell("python3 -c " + shellQuoted(program) + " " + shellQuoted(path));
}

TEST(ArchiveListing, ShowsEntriesCommentAndStartOffset) {
    TempFolder dir{"ravelbox-cli"};
    // The seconds are even because zip stores times in steps of two seconds. Python resolves the
    // \x1b, so the name contains a real escape character; the listing must print it as "?" so that
    // a name cannot control the terminal.
    ASSERT_TRUE(pythonZip(dir / "a.zip",
                          "i=zipfile.ZipInfo('dir/hello.txt',(2024,5,17,13,45,22))\n"
                          "i.compress_type=zipfile.ZIP_DEFLATED\n"
                          "z.writestr(i,'hello hello hello hello')\n"
                          "z.writestr(zipfile.ZipInfo('esc\\x1b[2J.txt',(1980,1,1,0,0,0)),'x')\n"
                          "z.comment=b'Kommentar des Archivs'"));
    CliRun run = runCli({"--list", dir / "a.zip"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The totals add up the rows: 23 + 1 = 24 bytes and 10 + 1 = 11 packed. The packed size of 10
    // depends on the zlib that Python uses.
    EXPECT_EQ(run.out,
              "     Größe    Gepackt  Methode     CRC-32    Datum      Zeit      Name\n"
              "        23         10  Deflate     8d3d51e3  17.05.2024 13:45:22  dir/hello.txt\n"
              "         1          1  Stored      8cdc1683  01.01.1980 00:00:00  esc?[2J.txt\n"
              "2 Einträge, 24 Bytes, 11 gepackt\n"
              "Kommentar: Kommentar des Archivs\n"
              "Archivbeginn (ArchiveStartOffset): 0\n");
}

TEST(ArchiveListing, WarningsCarryTheirId) {
    TempFolder dir{"ravelbox-cli"};
    ASSERT_TRUE(pythonZip(dir / "a.zip", "z.writestr('x.txt','x')"));
    ASSERT_TRUE(shell("printf 'trailing junk' >> " + shellQuoted(dir / "a.zip")));
    CliRun run = runCli({"--list", dir / "a.zip"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Warnung 10204: Warnung - unbekannte Daten am Archivende !\n"),
              std::string::npos)
        << run.out;
}

TEST(ArchiveListing, UnreadableArchiveIsAnError) {
    TempFolder dir{"ravelbox-cli"};
    std::string path = dir.file("bad.zip", std::string(100, 'z'));
    CliRun run = runCli({"--list", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(path + ": Fehler 1", 0), 0u) << run.err;
}

// Bit 0 of the second argument marks encryption and adds "*"; 0x41 also has bit 6, strong
// encryption, and adds "stark". Methods 2 to 5 are Reduce with factors 1 to 4, so 5 gives Reduce4.
TEST(ArchiveListing, MethodsAndDates) {
    EXPECT_EQ(methodName(8, 0), "Deflate");
    EXPECT_EQ(methodName(99, 1), "AES*");
    EXPECT_EQ(methodName(11, 0), "Methode 11");
    EXPECT_EQ(methodName(1, 0), "Shrink");
    EXPECT_EQ(methodName(5, 1), "Reduce4*");
    EXPECT_EQ(methodName(6, 0), "Implode");
    EXPECT_EQ(methodName(98, 0), "PPMd");
    EXPECT_EQ(methodName(8, 0x41), "Deflate*stark");
    EXPECT_EQ(dosDateTime(0, 0), "00.00.1980 00:00:00");
    // 0xFFFF splits into day 31, month 15 and year 1980 + 127; 0xBF7D into hour 23, minute 59 and
    // 29 two-second steps.
    EXPECT_EQ(dosDateTime(0xFFFF, 0xBF7D), "31.15.2107 23:59:58");
}

}  // namespace

namespace {

// The program's own entry blanks the password in its arguments, so the
// process list stops showing it once the program runs.
TEST(CliRun, PasswordIsBlankedInTheProgramsArguments) {
    std::string program = "ravelbox", batch = "--batch", folder = "/nonexistent/folder";
    std::string shortOption = "-p", secret = "geheim", inlineSecret = "--password=geheim";
    // The pointers refer to the strings' own buffers, so the call can write to them, and the
    // strings must outlive it. The closing null is not counted in the argc of 5.
    std::vector<char*> argv = {program.data(),     batch.data(),  folder.data(),
                               shortOption.data(), secret.data(), nullptr};
    // The folder does not exist, so the run is refused with 2; the blanking has to happen on that
    // path as well.
    EXPECT_EQ(runCommandLine(5, argv.data()), 2);
    EXPECT_STREQ(argv[4], "xxxxxx");
    EXPECT_STREQ(argv[2], "/nonexistent/folder");

    std::vector<char*> inlineArgv = {program.data(), inlineSecret.data(), batch.data(),
                                     folder.data(), nullptr};
    EXPECT_EQ(runCommandLine(4, inlineArgv.data()), 2);
    // The option name stays and the 6 characters of the password become 6 x, so the length is
    // unchanged.
    EXPECT_STREQ(inlineArgv[1], "--password=xxxxxx");
}

}  // namespace
