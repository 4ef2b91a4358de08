// Tests of WinZip AES decryption against entries 7-Zip encrypted, of the
// authentication check, and of the 0x9901 extra field parser.
#include "engine/codecs/winzip_aes.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/codecs/codec_fixtures.h"
#include "tests/engine/codecs/stage_driver.h"

namespace unpacker {
namespace {

using test::Bytes;
using test::CryptoFixture;
using test::runStage;
using test::runStageSplit;
using test::StageResult;

// Decrypts encrypted fixture entries and checks the results, the failures and the extra field
// parser. The extra field supplies the strength, which sets the salt length and with it the size
// of the header that the decryptor must read before any data. runStage or runStageSplit moves the
// bytes through the decryptor, and the output is then unpacked with the entry's own method,
// because size and CRC are known for the plain data only. A field that fails to parse is recorded
// as a failure and replaced by a default one, so callers never read an empty optional.
AesExtraField fieldOf(const CryptoFixture& fixture) {
    const auto field = parseAesExtraField(fixture.aesField.data(), fixture.aesField.size());
    EXPECT_TRUE(field.has_value());
    return field.value_or(AesExtraField{});
}

// The ASSERT leaves only this helper, so a caller carries on with its own checks after a failure
// here.
void expectOriginal(const StageResult& result, const CryptoFixture& fixture) {
    ASSERT_EQ(result.status, StageStatus::StreamEnd) << result.message;
    EXPECT_FALSE(result.stalled);
    const Bytes plain = test::unpackDecrypted(result.output, fixture.method);
    EXPECT_EQ(plain.size(), fixture.plainSize);
    EXPECT_EQ(test::crcOf(plain), fixture.plainCrc);
}

class AesFixture : public ::testing::TestWithParam<CryptoFixture> {};

TEST_P(AesFixture, DecryptsToTheOriginalInAnyChunking) {
    const CryptoFixture& fixture = GetParam();
    const AesExtraField field = fieldOf(fixture);
    EXPECT_EQ(field.method, fixture.method);
    const Bytes encrypted = fixture.data();
    // There must be at least one byte of data besides salt, verifier and authentication code; this
    // also keeps the password check below within the buffer.
    ASSERT_GT(encrypted.size(), aesOverhead(field.strength));
    EXPECT_TRUE(aesPasswordMatches(fixture.password, field.strength, encrypted.data()));

    // The sizes 7/3 and 11/10 are no multiples of the 16-byte AES block, so blocks straddle calls
    // on both sides.
    const struct {
        size_t inChunk, outChunk;
    } chunkings[] = {{1 << 20, 1 << 20}, {1, 1 << 20}, {1 << 20, 1}, {7, 3}, {11, 10}};
    for (const auto& chunking : chunkings) {
        SCOPED_TRACE(testing::Message() << chunking.inChunk << "/" << chunking.outChunk);
        WinZipAesDecryptor decryptor(fixture.password, field.strength);
        const StageResult result =
            runStage(decryptor, encrypted, chunking.inChunk, chunking.outChunk);
        expectOriginal(result, fixture);
        // The decryptor is not told the entry's length, so with small pieces it has to hold back
        // the latest bytes until it knows they are not the authentication code. The cipher adds no
        // padding, hence the exact difference.
        EXPECT_EQ(result.output.size(), encrypted.size() - aesOverhead(field.strength));
    }
}

TEST_P(AesFixture, WrongPasswordFailsBeforeAnyOutput) {
    const CryptoFixture& fixture = GetParam();
    const AesExtraField field = fieldOf(fixture);
    const Bytes encrypted = fixture.data();
    // The verifier has two bytes, so a wrong password passes it with a chance of 1 in 65536; a
    // fixed list keeps the outcome the same on every run.
    for (const char* wrong : {"", "Secret", "secret "}) {
        EXPECT_FALSE(aesPasswordMatches(wrong, field.strength, encrypted.data())) << wrong;
        WinZipAesDecryptor decryptor(wrong, field.strength);
        const StageResult result = runStage(decryptor, encrypted, 1 << 20, 1 << 20);
        EXPECT_EQ(result.status, StageStatus::DataError);
        // The text matters because a failed authentication is a DataError too.
        EXPECT_EQ(result.message, "falsches Passwort");
        EXPECT_TRUE(result.output.empty());
    }
}

TEST_P(AesFixture, AnyChangedByteAfterTheVerifierFailsAuthentication) {
    const CryptoFixture& fixture = GetParam();
    const AesExtraField field = fieldOf(fixture);
    const Bytes encrypted = fixture.data();
    // Index of the first encrypted byte. A change before it would hit the salt or the verifier and
    // show up as a wrong password instead.
    const size_t header = aesSaltSize(field.strength) + kAesVerifierSize;
    // In order: the first data byte, one in the middle, the last data byte, then the first and the
    // last byte of the authentication code.
    for (size_t pos : {header, encrypted.size() / 2, encrypted.size() - kAesAuthCodeSize - 1,
                       encrypted.size() - kAesAuthCodeSize, encrypted.size() - 1}) {
        Bytes damaged = encrypted;
        damaged[pos] ^= 0x40;
        WinZipAesDecryptor decryptor(fixture.password, field.strength);
        const StageResult result = runStage(decryptor, damaged, 1 << 20, 1 << 20);
        EXPECT_EQ(result.status, StageStatus::DataError) << pos;
        EXPECT_EQ(result.message, "Authentifizierungscode stimmt nicht überein") << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, AesFixture, ::testing::ValuesIn(test::cryptoFixtures("aes")),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names; fixture names must therefore differ in more than their
                             // dashes.
                             std::erase(name, '-');
                             return name;
                         });

TEST(WinZipAes, EverySplitOfAnEntryDecryptsAlike) {
    const CryptoFixture fixture = test::cryptoFixtures("aes128-deflated").at(0);
    const Bytes encrypted = fixture.data();
    // Every split near the header and the authentication code, a sample between.
    std::vector<size_t> splits;
    for (size_t split = 0; split <= encrypted.size(); ++split) {
        // With 1000 bytes this takes 0 to 39, 961 to 1000 and multiples of 29 such as 58 between
        // them. Splits 0 and 1000 make one of the two pieces empty.
        if (split < 40 || split + 40 > encrypted.size() || split % 29 == 0) {
            splits.push_back(split);
        }
    }
    for (size_t split : splits) {
        // Strength 1 and method 8 below are fixed to suit this one fixture; another fixture would
        // need both changed.
        WinZipAesDecryptor decryptor(fixture.password, 1);
        const StageResult result = runStageSplit(decryptor, encrypted, split, 1 << 16);
        ASSERT_EQ(result.status, StageStatus::StreamEnd) << "split " << split;
        ASSERT_EQ(test::crcOf(test::unpackDecrypted(result.output, 8)), fixture.plainCrc)
            << "split " << split;
    }
}

TEST(WinZipAes, EntryCutShortIsAnError) {
    const CryptoFixture fixture = test::cryptoFixtures("aes256-stored").at(0);
    const Bytes encrypted = fixture.data();
    // Strength 3 has a header of 16 + 2 = 18 bytes, so 17 is one short. Nine bytes after the
    // header cannot hold the 10-byte code. With only the last byte gone the length still looks
    // plausible: the code is read one byte too early and fails to match.
    const struct {
        size_t keep;
        const char* message;
    } cuts[] = {{0, "Verschlüsselungskopf ist abgeschnitten"},
                {17, "Verschlüsselungskopf ist abgeschnitten"},
                {18 + 9, "verschlüsselte Daten sind abgeschnitten"},
                {encrypted.size() - 1, "Authentifizierungscode stimmt nicht überein"}};
    for (const auto& cut : cuts) {
        WinZipAesDecryptor decryptor(fixture.password, 3);
        const StageResult result =
            runStage(decryptor, Bytes(encrypted.begin(), encrypted.begin() + cut.keep), 5, 64);
        EXPECT_EQ(result.status, StageStatus::DataError) << cut.keep;
        EXPECT_EQ(result.message, cut.message) << cut.keep;
    }
}

struct ExtraFieldCase {
    const char* name;
    Bytes block;  // a whole extra field block
    std::optional<AesExtraField> expected;
};

std::vector<ExtraFieldCase> extraFieldCases() {
    // Little-endian record: id 0x9901 at 0, size 7 at 2, version 2 at 4, "AE" at 6, strength 3 at
    // 8, method 8 at 9. The positions passed to with() below index these bytes.
    const Bytes aes2{0x01, 0x99, 0x07, 0x00, 0x02, 0x00, 'A', 'E', 0x03, 0x08, 0x00};
    // A record with another id and 5 bytes of content; the parser must step over 4 + 5 bytes to
    // reach the AES record.
    Bytes afterOther{0x55, 0x54, 0x05, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44};
    afterOther.insert(afterOther.end(), aes2.begin(), aes2.end());
    const auto with = [&](size_t pos, uint8_t value) {
        Bytes block = aes2;
        block[pos] = value;
        return block;
    };
    // Size 6 is too small for the seven bytes of content, while size 8 reaches one byte past the
    // 11-byte block. Strengths 0 and 4 lie just outside the valid 1 to 3.
    return {
        {"aeTwo", aes2, AesExtraField{2, 3, 8}},
        {"aeOne", with(4, 1), AesExtraField{1, 3, 8}},
        {"afterAnotherRecord", afterOther, AesExtraField{2, 3, 8}},
        {"versionThree", with(4, 3), std::nullopt},
        {"vendorNotAE", with(7, 'X'), std::nullopt},
        {"strengthZero", with(8, 0), std::nullopt},
        {"strengthFour", with(8, 4), std::nullopt},
        {"sizeSix", with(2, 6), std::nullopt},
        {"recordPastTheEnd", with(2, 8), std::nullopt},
        {"noAesRecord", Bytes{0x55, 0x54, 0x01, 0x00, 0x03}, std::nullopt},
        {"empty", Bytes{}, std::nullopt},
        {"headerCut", Bytes{0x01, 0x99, 0x07}, std::nullopt},
    };
}

class AesExtraFieldParse : public ::testing::TestWithParam<ExtraFieldCase> {};

TEST_P(AesExtraFieldParse, FindsOnlyWellFormedRecords) {
    const auto found = findAesExtraField(GetParam().block.data(), GetParam().block.size());
    // Stops on a mismatch, so the checks below never read an empty expected value.
    ASSERT_EQ(found.has_value(), GetParam().expected.has_value());
    if (found) {
        EXPECT_EQ(found->vendorVersion, GetParam().expected->vendorVersion);
        EXPECT_EQ(found->strength, GetParam().expected->strength);
        EXPECT_EQ(found->method, GetParam().expected->method);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AesExtraFieldParse, ::testing::ValuesIn(extraFieldCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WinZipAes, SaltAndOverheadFollowStrength) {
    EXPECT_EQ(aesSaltSize(1), 8u);
    EXPECT_EQ(aesSaltSize(2), 12u);
    EXPECT_EQ(aesSaltSize(3), 16u);
    // An unknown strength gives 0 instead of a size, so callers must check the strength before
    // relying on it.
    EXPECT_EQ(aesSaltSize(4), 0u);
    // 16 bytes of salt, 2 of verifier and 10 of authentication code.
    EXPECT_EQ(aesOverhead(3), 28u);
}

}  // namespace
}  // namespace unpacker
