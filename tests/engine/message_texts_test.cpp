// The German texts of the engine's messages as a person reads them: the whole
// action-4 line of the common cases, with the entry name and the figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// The stored bytes are twelve of header and six of data, as many as "geheim" has. The literal is
// split before "daten!" because d and a are hex digits and would otherwise be read as part of the
// \xcc escape.
ZipItem encryptedEntry(std::string name) {
    ZipItem item = entry(std::move(name), "geheim");
    // Bit 0 of the ZIP flags marks an entry as encrypted; without it the bytes would count as
    // plain data and neither password message could come.
    item.flags = 0x0001;
    // A ZipCrypto header and data that no password of the tests opens.
    item.rawData = std::string("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc") + "daten!";
    return item;
}

// Works on its own copy, so the call can wrap entry() inside the case table. The data stays intact
// and only the stored CRC disagrees with it.
ZipItem withCrc(ZipItem item, uint32_t crc) {
    item.crcOverride = crc;
    return item;
}

// Replaces the stored bytes but keeps the method and plain data given to entry(), so a header can
// announce method 8 or 98 over bytes that are no such stream.
ZipItem withRawData(ZipItem item, std::string raw) {
    item.rawData = std::move(raw);
    return item;
}

struct TextCase {
    const char* label;
    std::vector<ZipItem> items;
    std::string password;
    // A function, so a case can work out part of its text when the test runs, as CrcError does.
    std::function<std::string()> expected;  // all message lines, "code text"
    bool fileExists = false;                // "a.txt" is there before the run
};

class MessageTextTest : public EngineTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MessageTextTest, ReadsAsExpected) {
    const TextCase& c = GetParam();
    // One level above the working folder, so that the archive does not lie among the extracted
    // files.
    writeFile("../archive.zip", buildZip(c.items));
    if (c.fileExists) {
        writeFile("a.txt", "alt");
    }
    JobRun job;
    job.archive = "../archive.zip";
    job.password = c.password;
    job.run();
    // Compares all lines at once, so an extra message fails the case just as a wrong or absent one
    // does.
    EXPECT_EQ(job.messages(), c.expected());
}

std::vector<TextCase> textCases() {
    return {
        {"PasswordMissing",
         {encryptedEntry("geheim.txt")},
         "",
         [] { return "22 geheim.txt: Eintrag ist verschlüsselt, aber kein Passwort angegeben\n"; }},
        {"PasswordWrong",
         {encryptedEntry("geheim.txt")},
         "falsch",
         [] { return "23 geheim.txt: Falsches Passwort; Eintrag übersprungen\n"; }},
        {"CrcError",
         {withCrc(entry("a.txt", "inhalt"), 0x1234abcd)},
         "",
         [] {
             // Eight hex digits and the closing zero; %08x keeps leading zeros, so the width is
             // fixed.
             char computed[9];
             snprintf(computed, sizeof computed, "%08x", crcOf("inhalt"));
             return "25 a.txt: CRC-Fehler (gespeichert 1234abcd, berechnet " +
                    std::string(computed) + ")\n";
         }},
        {"DamagedDeflate",
         {withRawData(entry("a.txt", "inhalt", 8), "\xff\xff\xff\xff")},
         "",
         [] { return "24 a.txt: Daten beschädigt: ungültiger Deflate-Block\n"; }},
        {"DamagedPpmd",
         {withRawData(entry("a.txt", "inhalt", 98), std::string("\x05\x00\xff\xff\xff\xff", 6))},
         "",
         [] { return "24 a.txt: Daten beschädigt: beschädigte PPMd-Daten\n"; }},
        {"UnsupportedMethod",
         {withRawData(entry("p.bin", "x", 10), "x")},
         "",
         [] {
             return "20 p.bin: Nicht unterstützte Kompressionsmethode 10 (PKWARE DCL Implode); "
                    "Eintrag übersprungen\n";
         }},
        {"UnsafeName",
         {entry("../böse.txt", "x")},
         "",
         [] {
             return "29 ../böse.txt: Unsicherer Name abgelehnt: der Name steigt mit '..' aus "
                    "dem Zielordner\n";
         }},
        {"FileKept",
         {entry("a.txt", "neu")},
         "",
         [] { return "40 a.txt: Datei existiert und wurde behalten (Überschreiben ist aus)\n"; },
         true},
    };
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageTextTest, ::testing::ValuesIn(textCases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return info.param.label;
                         });

TEST_F(EngineTest, ArchiveLevelTextNamesTheArchive) {
    // Begins with the signature of a local header but has no end record, so the failure concerns
    // the whole archive and the line starts with its path as given.
    writeFile("../kaputt.zip", "PK\x03\x04 kein Archiv");
    JobRun job;
    job.archive = "../kaputt.zip";
    job.run();
    EXPECT_EQ(job.messages(),
              "3 ../kaputt.zip: Kein ZIP-Archiv (kein Endsatz des zentralen Verzeichnisses)\n");
}

}  // namespace
}  // namespace enginetest
