// Long passwords reach the decryptors whole, given with their length or as
// zero-terminated text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/engine_harness.h"

namespace enginetest {
namespace {

// 200 bytes, beyond the 80 an older layout allowed.
std::string longPassword() {
    std::string password;
    for (int i = 0; password.size() < 200; ++i) {
        password += static_cast<char>('A' + i % 26);
        password += static_cast<char>('0' + i % 10);
    }
    return password.substr(0, 200);
}

struct PasswordCase {
    const char* label;
    const char* tool;     // must be installed
    const char* command;  // makes enc.zip from secret.txt with the password in $P
    bool withLength;
};

class LongPasswordTest : public EngineTest, public ::testing::WithParamInterface<PasswordCase> {};

// 7zz refuses passwords of 100 characters and more, so the AES archive
// comes from bsdtar and the traditional one from zip.
TEST_P(LongPasswordTest, OpensArchivesMadeWithIt) {
    const PasswordCase& c = GetParam();
    if (std::system(("command -v " + std::string(c.tool) + " >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << c.tool << " not installed";
    }
    writeFile(root_ / "secret.txt", "nur mit langem Passwort");
    std::string command =
        "cd '" + root_.string() + "' && P='" + longPassword() + "' && " + c.command + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    JobRun job;
    job.archive = (root_ / "enc.zip").string();
    job.password = longPassword();
    job.passwordLength = c.withLength;
    job.run();
    EXPECT_EQ(job.result, 1) << job.messages();
    EXPECT_EQ(readFile("secret.txt"), "nur mit langem Passwort");

    // The same password cut to 80 bytes is wrong.
    JobRun cut;
    cut.archive = job.archive;
    cut.password = longPassword().substr(0, 80);
    cut.overwrite = true;
    cut.run();
    EXPECT_EQ(cut.result, 0);
    EXPECT_TRUE(cut.hasCode(23)) << cut.messages();
}

const char* const kBsdtarAes =
    "bsdtar --format zip --options zip:encryption=aes256 --passphrase \"$P\" -cf enc.zip "
    "secret.txt";
const char* const kZipCrypto = "zip -q -P \"$P\" enc.zip secret.txt";

INSTANTIATE_TEST_SUITE_P(
    Makers, LongPasswordTest,
    ::testing::Values(PasswordCase{"AesWithLength", "bsdtar", kBsdtarAes, true},
                      PasswordCase{"AesZeroTerminated", "bsdtar", kBsdtarAes, false},
                      PasswordCase{"ZipCryptoWithLength", "zip", kZipCrypto, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace enginetest
