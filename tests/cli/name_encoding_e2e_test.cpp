// Names in code pages end to end: archives made by Python's zipfile (raw
// code-page names, UTF-8 flag clear), zip and 7zz, and the conformance
// corpus, read by `ravelbox --list` (the component's reader) and unpacked by
// `ravelbox --batch` (the engine), guessed and with --encoding forced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "tests/cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

struct EncodingRow {
    const char* label;
    std::string archive;                   // a made archive's stem, or "corpus:" and a corpus file
    std::string encoding;                  // --encoding value; empty: the default
    std::string names;                     // file with the expected names, beside the archive
    std::vector<std::string> inlineNames;  // or the names themselves
    std::string listingLine;               // the "Kodierung:" line; empty: none may appear
};

void PrintTo(const EncodingRow& row, std::ostream* out) {
    *out << row.label;
}

// The whole line when the row names the confidence word, else its start.
std::string listingLineOf(const EncodingRow& row) {
    return row.listingLine + (row.listingLine.back() == ')' ? "\n" : " (");
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class NameEncodingEndToEnd : public ::testing::TestWithParam<EncodingRow> {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<TempFolder>("ravelbox-names");
        made_ =
            shell("command -v zip && command -v 7zz && python3 " +
                  shellQuoted(RAVELBOX_NAME_ARCHIVE_MAKER) + " " + shellQuoted(fixtures_->path()));
    }
    static void TearDownTestSuite() { fixtures_.reset(); }

    void SetUp() override {
        if (!made_)
            GTEST_SKIP() << "python3, zip and 7zz are needed to make the archives";
    }

    std::string archivePath() const {
        const std::string& name = GetParam().archive;
        if (name.rfind("corpus:", 0) == 0)
            return std::string(RAVELBOX_CORPUS_DIR) + "/" + name.substr(7);
        return *fixtures_ / (name + ".zip");
    }

    std::vector<std::string> expectedNames() const {
        if (!GetParam().names.empty())
            return readLines(*fixtures_ / GetParam().names);
        return GetParam().inlineNames;
    }

    std::vector<std::string> withEncoding(std::vector<std::string> args) const {
        if (!GetParam().encoding.empty()) {
            args.push_back("--encoding");
            args.push_back(GetParam().encoding);
        }
        return args;
    }

    static std::unique_ptr<TempFolder> fixtures_;
    static bool made_;
};

std::unique_ptr<TempFolder> NameEncodingEndToEnd::fixtures_;
bool NameEncodingEndToEnd::made_ = false;

TEST_P(NameEncodingEndToEnd, ListingShowsTheNamesAndTheEncoding) {
    CliRun run = runCli(withEncoding({"--list", archivePath()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> names = expectedNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_NE(run.out.find("  " + name + "\n"), std::string::npos) << name << "\n" << run.out;
    if (GetParam().listingLine.empty())
        EXPECT_EQ(run.out.find("Kodierung:"), std::string::npos) << run.out;
    else
        EXPECT_NE(run.out.find(listingLineOf(GetParam())), std::string::npos) << run.out;
}

TEST_P(NameEncodingEndToEnd, EngineWritesTheSameNames) {
    TempFolder work("ravelbox-names-run");
    fs::create_directories(work / "src");
    fs::copy_file(archivePath(), work / "src/archive.zip");
    CliRun run = runCli(
        withEncoding({"--batch", work / "src", "-d", work / "out", "--layout", "base", "-q"}));
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> written;
    for (const auto& item : fs::recursive_directory_iterator(work / "out"))
        if (item.is_regular_file())
            written.insert(fs::relative(item.path(), work / "out").string());
    const std::vector<std::string> names = expectedNames();
    EXPECT_EQ(written, std::set<std::string>(names.begin(), names.end()));
}

EncodingRow guessed(const std::string& page) {
    return {page.c_str(), "names-" + page,     "", "names-" + page + ".names",
            {},           "Kodierung: " + page};
}

std::vector<EncodingRow> encodingRows() {
    std::vector<EncodingRow> rows;
    for (const char* page : {"cp437", "cp850", "cp852", "cp866", "cp1250", "cp1251", "cp1252",
                             "cp932", "cp936", "cp949", "cp950"}) {
        rows.push_back(guessed(page));
        rows.back().label = page;
    }
    rows.push_back(
        {"sure", "names-cp866", "", "names-cp866.names", {}, "Kodierung: cp866 (sicher)"});
    rows.push_back({"forced_same",
                    "names-cp1251",
                    "cp1251",
                    "names-cp1251.names",
                    {},
                    "Kodierung: cp1251 (vorgegeben)"});
    rows.push_back({"forced_cp437_on_cp866",
                    "names-cp866",
                    "cp437",
                    "names-cp866.as-cp437",
                    {},
                    "Kodierung: cp437 (vorgegeben)"});
    rows.push_back({"forced_cp437_on_cp932",
                    "names-cp932",
                    "CP437",
                    "names-cp932.as-cp437",
                    {},
                    "Kodierung: cp437 (vorgegeben)"});
    // Names that are no UTF-8 under a forced utf-8 fall back to IBM437.
    rows.push_back({"forced_utf8_falls_back",
                    "names-cp866",
                    "utf-8",
                    "names-cp866.as-cp437",
                    {},
                    "Kodierung: utf-8 (vorgegeben)"});
    rows.push_back(
        {"unicode_path_field", "unicode-field", "", "unicode-field.names", {}, "Kodierung: cp866"});
    rows.push_back({"utf8_flag", "utf8-flag", "", "utf8-flag.names", {}, ""});
    rows.push_back({"utf8_flag_beats_forced_page",
                    "utf8-flag",
                    "cp1251",
                    "utf8-flag.names",
                    {},
                    "Kodierung: cp1251 (vorgegeben)"});
    rows.push_back({"unflagged_utf8_stays", "mixed", "", "mixed.names", {}, "Kodierung: cp866"});
    rows.push_back({"zip_cp1251", "zip-cp1251", "", "zip-cp1251.names", {}, "Kodierung: cp1251"});
    rows.push_back({"zip_cp866", "zip-cp866", "", "zip-cp866.names", {}, "Kodierung: cp866"});
    rows.push_back({"sevenzip_utf8", "7zz-utf8", "", "7zz-utf8.names", {}, ""});
    rows.push_back({"corpus_cp866",
                    "corpus:name-cp866.zip",
                    "",
                    "",
                    {"ПРИВЕТ", "привет"},
                    "Kodierung: cp866 (sicher)"});
    rows.push_back({"corpus_cp932",
                    "corpus:name-cp932.zip",
                    "",
                    "",
                    {"表だよ/漢字.txt", "表だよ/一覧表.txt"},
                    "Kodierung: cp932 (sicher)"});
    rows.push_back(
        {"corpus_utf8_flagged", "corpus:name-utf8-flagged.zip", "", "", {"ÄÖÜäöüßćçĉéèêëē"}, ""});
    rows.push_back({"corpus_utf8_unflagged",
                    "corpus:name-utf8-unflagged.zip",
                    "",
                    "",
                    {"ÄÖÜäöüßćçĉéèêëē"},
                    ""});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Names, NameEncodingEndToEnd, ::testing::ValuesIn(encodingRows()),
                         [](const auto& info) { return std::string(info.param.label); });

// The archive of every byte 0x01 to 0xFF reads plausibly in no code page:
// the listing keeps the format's own IBM437 and says it only guessed.
TEST(NameEncodingCorpus, AllBytesArchiveStaysIbm437AndSaysItGuessed) {
    CliRun run = runCli({"--list", std::string(RAVELBOX_CORPUS_DIR) + "/name-cp437-all-bytes.zip"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  üéâäàåçêëèïîìÄÅÉ\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  ▒▓│┤╡╢╖╕╣║╗╝╜╛┐└\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Kodierung: cp437 (vermutet)\n"), std::string::npos) << run.out;
}

TEST(NameEncodingOption, UnknownEncodingIsAUsageError) {
    CliRun run = runCli({"--list", "x.zip", "--encoding", "latin9"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Unbekannte Kodierung"), std::string::npos) << run.err;
}

}  // namespace
