// Tests of traditional PKWARE decryption against entries encrypted by
// Info-ZIP zip and 7-Zip, with both kinds of check byte.
#include "engine/codecs/zipcrypto.h"

#include <gtest/gtest.h>

#include "tests/engine/codecs/codec_fixtures.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::CryptoFixture;
using test::runStage;
using test::StageResult;

// Decrypts traditional PKWARE entries in several chunkings and checks that wrong passwords and a
// cut header are refused. The last header byte is compared with a check byte, which comes from the
// CRC, or from the DOS time when flag bit 3 announces a data descriptor; password check and
// decryptor must both be given the same one. Output is unpacked with the entry's method before its
// size and CRC are compared.
uint8_t checkByteOf(const CryptoFixture& fixture) {
    return zipCryptoCheckByte(fixture.crc, fixture.dosTime, (fixture.flags & 8) != 0);
}

class ZipCryptoFixture : public ::testing::TestWithParam<CryptoFixture> {};

TEST_P(ZipCryptoFixture, DecryptsToTheOriginalInAnyChunking) {
    const CryptoFixture& fixture = GetParam();
    const Bytes encrypted = fixture.data();
    ASSERT_GT(encrypted.size(), kZipCryptoHeaderSize);
    EXPECT_TRUE(zipCryptoPasswordMatches(fixture.password, encrypted.data(), checkByteOf(fixture)));

    const struct {
        size_t inChunk, outChunk;
    } chunkings[] = {{1 << 20, 1 << 20}, {1, 1 << 20}, {1 << 20, 1}, {5, 3}};
    for (const auto& chunking : chunkings) {
        // The cipher's keys change with every byte, so each run needs a new decryptor.
        ZipCryptoDecryptor decryptor(fixture.password, checkByteOf(fixture));
        const StageResult result =
            runStage(decryptor, encrypted, chunking.inChunk, chunking.outChunk);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
        EXPECT_FALSE(result.stalled);
        // Only the header goes away: the format has no padding and no authentication code, which
        // leaves the CRC below as the proof of correct data.
        EXPECT_EQ(result.output.size(), encrypted.size() - kZipCryptoHeaderSize);
        const Bytes plain = test::unpackDecrypted(result.output, fixture.method);
        EXPECT_EQ(plain.size(), fixture.plainSize);
        EXPECT_EQ(test::crcOf(plain), fixture.plainCrc);
    }
}

TEST_P(ZipCryptoFixture, WrongPasswordFailsBeforeAnyOutput) {
    const CryptoFixture& fixture = GetParam();
    const Bytes encrypted = fixture.data();
    // Each of these fails the header check for every fixture (a wrong password
    // passes it with a chance of 1 in 256, so the list is fixed, not random).
    for (const char* wrong : {"", "Secret", "secret ", "wrong"}) {
        EXPECT_FALSE(zipCryptoPasswordMatches(wrong, encrypted.data(), checkByteOf(fixture)))
            << wrong;
        ZipCryptoDecryptor decryptor(wrong, checkByteOf(fixture));
        const StageResult result = runStage(decryptor, encrypted, 1 << 20, 1 << 20);
        // The stage has to refuse on its own, without a call to zipCryptoPasswordMatches before
        // it.
        EXPECT_EQ(result.status, StageStatus::DataError);
        EXPECT_EQ(result.message, "falsches Passwort");
        EXPECT_TRUE(result.output.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ZipCryptoFixture,
                         ::testing::ValuesIn(test::cryptoFixtures("zipcrypto-")),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts no dashes in the names of parameterized tests.
                             std::erase(name, '-');
                             return name;
                         });

TEST(ZipCrypto, CheckByteComesFromTimeWithADataDescriptor) {
    // The top byte of the CRC, 0xa1, or the high byte of the time, 0x5e. The values differ, so
    // mixing up the sources cannot pass.
    EXPECT_EQ(zipCryptoCheckByte(0xa1b2c3d4, 0x5e6f, false), 0xa1);
    EXPECT_EQ(zipCryptoCheckByte(0xa1b2c3d4, 0x5e6f, true), 0x5e);
}

TEST(ZipCrypto, HeaderCutShortIsAnError) {
    const Bytes encrypted = test::readFixture("zipcrypto-deflated-crc.enc");
    const Bytes cut(encrypted.begin(), encrypted.begin() + 7);
    // Check byte 0 need not suit the entry: seven bytes are less than a header, so the cut must be
    // reported before any comparison.
    ZipCryptoDecryptor decryptor("secret", 0);
    const StageResult result = runStage(decryptor, cut, 1, 16);
    EXPECT_EQ(result.status, StageStatus::DataError);
    EXPECT_EQ(result.message, "Verschlüsselungskopf ist abgeschnitten");
}

}  // namespace
}  // namespace unpacker
