// Walks the whole conformance corpus: every archive extracted into a fresh
// folder, then the files, links, folders and messages compared with what the
// archive's row says a correct extractor must do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/entry_decoder.h"
#include "engine/messages.h"
#include "tests/engine/engine_harness.h"

namespace enginetest {
namespace {

using unpacker::MessageCode;

// An expected file system object: "name" with a CRC, "name/" a folder, or
// "name -> target" a symbolic link.
struct Expect {
    std::string path;
    uint32_t crc = 0;
};

struct CorpusRow {
    std::string file;
    std::string password;
    int32_t extracted;
    std::vector<Expect> present;
    std::vector<MessageCode> codes;  // each must be reported at least once
    std::vector<std::string> absent = {};
    bool needsDecryption = false;
};

void PrintTo(const CorpusRow& row, std::ostream* os) {
    *os << row.file;
}

const std::string kLongDir = "xyzxyzxyzxyzxyzxyzxyzxyzxyzxyz/";
const std::string kTree = "_installdir/abc_tools/2000.9-beta11/";

const std::vector<CorpusRow> kCorpus = {
    {"stored-libzip.zip", "", 1, {{"abac-repeat.txt", 0xb0354048}}, {}},
    {"deflate-libzip.zip", "", 1, {{"abac-repeat.txt", 0xb0354048}}, {}},
    {"deflate-go-text-png.zip",
     "",
     2,
     {{"test.txt", 0xc3edd7c0}, {"gophercolor16x16.png", 0x54d531fe}},
     {MessageCode::Notice}},
    {"bzip2-libzip.zip", "", 1, {{"abac-repeat.txt", 0xb0354048}}, {}},
    {"lzma-eos-libzip.zip", "", 1, {{"abac-repeat.txt", 0xa0dee228}}, {}},
    {"lzma-no-eos-libzip.zip", "", 1, {{"testfile-with-eos.data", 0x1ef85ea1}}, {}},
    {"lzma-7zip-symlink-tree.zip",
     "",
     9,
     {{kTree + "bin/"},
      {kTree + "bin/abc_measurement_analysis_sample -> ../samples/abc_measurement_analysis_sample/"
               "src/abc_measurement_analysis_sample.py"},
      {kTree + "samples/abc_measurement_analysis_sample/src/abc_measurement_analysis_sample.py",
       0x97e3fe1a}},
     {}},
    {"xz-libzip.zip", "", 1, {{"abac-repeat.txt", 0xa0dee228}}, {}},
    {"xz-multi.zipx",
     "",
     3,
     {{"bash.bashrc", 0xf751b8c9}, {"pacman.conf", 0xb20b7f88}, {"profile", 0x2329f054}},
     {}},
    {"zstd-libzip.zip", "", 1, {{"abac-repeat.txt", 0xa0dee228}}, {}},
    {"zstd-multi.zipx",
     "",
     3,
     {{"smartd.conf", 0x8dd7379e}, {"ts.conf", 0x7ae59b31}, {"vimrc", 0xba8e3baa}},
     {}},
    {"ppmd-multi.zipx",
     "",
     3,
     {{"smartd.conf", 0x8dd7379e}, {"ts.conf", 0x7ae59b31}, {"vimrc", 0xba8e3baa}},
     {}},
    {"deflate64-symlinks.zip",
     "",
     4,
     {{"dirlink -> " + kLongDir},
      {kLongDir + "abcabcabcabcabcabcabcabcabcabc.txt", 0x48b1fc81},
      {kLongDir + "symlink.txt -> abcabcabcabcabcabcabcabcabcabc.txt"}},
     {}},
    {"zipcrypto-12345678.zip",
     "12345678",
     2,
     {{"bar.txt", 0xa4d8fd47}, {"foo.txt", 0xb493c7eb}},
     {},
     {},
     true},
    {"zipcrypto-foo-mixed.zip",
     "foo",
     2,
     {{"encrypted", 0x7e3265a8}, {"plain", 0x7e3265a8}},
     {},
     {},
     true},
    {"zipcrypto-foo-mixed.zip",
     "",
     1,
     {{"plain", 0x7e3265a8}},
     {MessageCode::PasswordMissing},
     {"encrypted"}},
    {"zipcrypto-foo-mixed.zip",
     "wrong",
     1,
     {{"plain", 0x7e3265a8}},
     {MessageCode::PasswordWrong},
     {"encrypted"},
     true},
    {"aes128-password.zip", "password", 1, {{"README", 0x864d90bb}}, {}, {}, true},
    {"aes192-foofoofoo-mixed.zip",
     "foofoofoo",
     2,
     {{"plain", 0x3915f9d0}, {"encrypted", 0xfb8c5e55}},
     {},
     {},
     true},
    {"aes192-foofoofoo-mixed.zip",
     "wrong",
     1,
     {{"plain", 0x3915f9d0}},
     {MessageCode::PasswordWrong},
     {"encrypted"},
     true},
    {"aes256-password.zip", "password", 1, {{"README", 0x864d90bb}}, {}, {}, true},
    {"aes256-stored.zip", "password", 1, {{"README", 0x864d90bb}}, {}, {}, true},
    {"aes256-ppmd.zip",
     "password",
     4,
     {{"config.h", 0xf4d29b4d},
      {"Makefile", 0x86a7e7c3},
      {"NEWS", 0xb2f13b5e},
      {"README", 0x864d90bb}},
     {},
     {},
     true},
    {"aes256-zstd.zip",
     "password",
     4,
     {{"config.h", 0xf4d29b4d},
      {"Makefile", 0x86a7e7c3},
      {"NEWS", 0xb2f13b5e},
      {"README", 0x864d90bb}},
     {},
     {},
     true},
    {"aes256-bad-hmac.zip", "1234", 0, {}, {MessageCode::AuthenticationError}, {"test.txt"}, true},
    {"aes256-ppmd-streaming.zipx",
     "test_password_zipx",
     1,
     {{"encrypted_file.txt", 0x359368a4}},
     {},
     {},
     true},
    {"strong-encryption-data.zip",
     "12345678",
     0,
     {},
     {MessageCode::UnsupportedEncryption},
     {"bar.txt", "foo.txt"}},
    {"strong-encryption-cdir.zip", "12345678", 0, {}, {MessageCode::EncryptedDirectory}},
    {"zip64-go.zip", "", 1, {{"README", 0x69ffe77e}}, {}},
    {"zip64-libzip.zip", "", 1, {{"-", 0xddeaa107}}, {}},
    {"zip64-streamed-a.zip", "", 1, {{"-", 0xfb32c645}}, {}},
    {"datadesc-with-sig.zip", "", 2, {{"foo.txt", 0x7e3265a8}, {"bar.txt", 0x04a2b3e9}}, {}},
    {"datadesc-no-sig.zip", "", 2, {{"foo.txt", 0x7e3265a8}, {"bar.txt", 0x04a2b3e9}}, {}},
    {"datadesc-streamed-libzip.zip", "", 1, {{"-", 0xddeaa107}}, {}},
    {"datadesc-length-at-end.zip", "", 1, {{"hello.txt", 0x363a3020}}, {}},
    {"sfx-prefix-1024.zip", "", 2, {{"build.sh", 0x7dea58ea}, {"file0", 0}}, {}},
    {"junk-at-start.zip",
     "",
     3,
     {{"test", 0x3bb935c6}, {"testdir/"}, {"testdir/test2", 0x3bb935c6}},
     {}},
    {"junk-at-end.zip", "", 3, {{"test", 0x3bb935c6}, {"testdir/test2", 0x3bb935c6}}, {}},
    {"padded-prefix-89.zip", "", 2, {{"file0", 0xfb32c645}, {"file1", 0xe229f704}}, {}},
    {"symlink-libarchive.zip", "", 2, {{"file", 0x2fec89c1}, {"symlink -> file"}}, {}},
    {"symlink-escape-dotdot.zip", "", 0, {}, {MessageCode::UnsafeLink}, {"symlink"}},
    {"name-utf8-flagged.zip", "", 1, {{"ÄÖÜäöüßćçĉéèêëē", 0}}, {}},
    {"name-utf8-unflagged.zip", "", 1, {{"ÄÖÜäöüßćçĉéèêëē", 0}}, {}},
    {"name-cp437-all-bytes.zip",
     "",
     16,
     {{"________________", 0},
      {"!\"#$%&'()*+,-./0", 0},
      {"QRSTUVWXYZ[\\]^_`", 0},
      {"üéâäàåçêëèïîìÄÅÉ", 0},
      {"±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0\u00a0", 0}},
     {MessageCode::NameChanged}},
    // Names without the UTF-8 flag in other code pages: the guess finds
    // CP866 and CP932; the 0x5C inside a Shift-JIS character never splits it.
    {"name-cp866.zip", "", 2, {{"ПРИВЕТ", 0x1481e1cc}, {"привет", 0x1481e1cc}}, {}},
    {"name-cp932.zip",
     "",
     2,
     {{"表だよ/漢字.txt", 0x426f9ddc}, {"表だよ/一覧表.txt", 0xf7d18982}},
     {}},
    {"name-backslash.zip", "", 1, {{"arc/test", 0xa42058f9}}, {}},
    {"name-mismatch-local-central.zip", "", 0, {}, {MessageCode::BadLocalHeader}, {"a", "b"}},
    {"name-nul-byte.zip", "", 0, {}, {MessageCode::UnsafeName}, {"te", "te_t"}},
    {"multidisk-claimed.zip", "", 0, {}, {MessageCode::MultiDiskArchive}, {"testfile.txt"}},
    {"bad-crc-mixed.zip",
     "",
     2,
     {{"storedok", 0xb71a694c}, {"deflateok", 0xfdb799c9}},
     {MessageCode::CrcError, MessageCode::DataError, MessageCode::PasswordMissing},
     {"storedcrcerror", "deflatecrcerror", "deflatezliberror", "cryptok"}},
    {"bad-crc-data.zip", "", 0, {}, {MessageCode::CrcError}, {"a"}},
    {"bad-crc-in-cdir.zip",
     "",
     2,
     {{"dir/"}, {"file1", 0x3d66373a}},
     {MessageCode::CrcError},
     {"file2"}},
    {"truncated.zip", "", 0, {}, {MessageCode::NotAnArchive}},
    {"bzip2-corrupt.zip", "", 0, {}, {MessageCode::DataError}, {"abac-repeat.txt"}},
    {"bad-cdir-offset.zip", "", 0, {}, {MessageCode::NotAnArchive}, {"a"}},
    {"bad-eocd-magic.zip", "", 0, {}, {MessageCode::NotAnArchive}, {"a"}},
    {"bad-local-magic.zip", "", 0, {}, {MessageCode::BadLocalHeader}, {"a"}},
    // The central directory's size is used; the larger local one is not.
    {"local-compsize-larger.zip", "", 1, {{"a", 0xe8b7be43}}, {}},
    {"stored-size-exceeds-declared.zip",
     "",
     1,
     {{"second", 0x0d4a1185}},
     {MessageCode::SizeMismatch},
     {"first"}},
    {"size-off-by-4gib.zip", "", 0, {}, {MessageCode::SizeMismatch}, {"hello.txt"}},
    {"empty-archive.zip", "", 0, {}, {}},
    // Same name twice with overwriting on: the later entry wins.
    // The later entry of a name waits for the earlier one and warns.
    {"duplicate-names.zip", "", 2, {{"test1", 0x577464d8}}, {MessageCode::SamePath}},
};

void expectPresent(const Expect& expect) {
    namespace fs = std::filesystem;
    size_t arrow = expect.path.find(" -> ");
    if (arrow != std::string::npos) {
        fs::path link = expect.path.substr(0, arrow);
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::read_symlink(link).string(), expect.path.substr(arrow + 4));
    } else if (expect.path.back() == '/') {
        EXPECT_TRUE(fs::is_directory(expect.path)) << expect.path;
    } else {
        ASSERT_TRUE(fs::is_regular_file(expect.path)) << expect.path;
        EXPECT_EQ(crcOf(readFile(expect.path)), expect.crc) << expect.path;
    }
}

void expectNoTemporaryFiles() {
    for (const auto& item : std::filesystem::recursive_directory_iterator(".")) {
        EXPECT_EQ(item.path().filename().string().rfind(".rvb-", 0), std::string::npos)
            << item.path();
    }
}

class CorpusTest : public EngineTest, public ::testing::WithParamInterface<CorpusRow> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!std::filesystem::exists(corpusPath(GetParam().file))) {
            GTEST_SKIP() << "corpus not on this machine: " << corpusPath(GetParam().file);
        }
    }
};

TEST_P(CorpusTest, ExtractsAsTheManifestSays) {
    const CorpusRow& row = GetParam();
    if (row.needsDecryption && !unpacker::decryptionAvailable()) {
        GTEST_SKIP() << "decryption codecs not in this build";
    }
    JobRun job;
    job.archive = corpusPath(row.file).string();
    job.password = row.password;
    job.overwrite = true;
    job.run();
    EXPECT_EQ(job.result, row.extracted) << job.messages();
    for (const Expect& expect : row.present) {
        expectPresent(expect);
    }
    for (const std::string& path : row.absent) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
    }
    for (MessageCode code : row.codes) {
        EXPECT_TRUE(job.hasCode(static_cast<int32_t>(code)))
            << "code " << static_cast<int>(code) << " missing in:\n"
            << job.messages();
    }
    if (row.codes.empty()) {
        for (int32_t code : job.codes()) {
            EXPECT_EQ(code, 0) << job.messages();
        }
    }
    ASSERT_FALSE(job.callbacks.empty());
    EXPECT_EQ(job.callbacks.back().action, 3);
    expectNoTemporaryFiles();
}

TEST_P(CorpusTest, TestModeWritesNothingAndAgreesOnTheCount) {
    const CorpusRow& row = GetParam();
    if (row.needsDecryption && !unpacker::decryptionAvailable()) {
        GTEST_SKIP() << "decryption codecs not in this build";
    }
    JobRun job;
    job.archive = corpusPath(row.file).string();
    job.password = row.password;
    job.test = true;
    job.run();
    // Folders are created only when extracting, so tested links and files
    // count the same, while duplicates of one name all test fine.
    EXPECT_EQ(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
    EXPECT_EQ(job.result, row.extracted) << job.messages();
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(kCorpus),
                         [](const ::testing::TestParamInfo<CorpusRow>& info) {
                             std::string name = std::to_string(info.index) + "_" + info.param.file;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace enginetest
