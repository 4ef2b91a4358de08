// WinZip AES encryption of ZIP entries (method 99): the 0x9901 extra field,
// the password check and a decrypting Stage that verifies the entry's
// authentication code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/decoder.h"
#include "zipformat/ZipFormat.h"

namespace unpacker {

constexpr uint16_t kAesExtraFieldId = zipformat::kExtraAes;
constexpr uint16_t kAesMethod = 99;
constexpr size_t kAesVerifierSize = 2;
constexpr size_t kAesAuthCodeSize = 10;

// What the 0x9901 extra field says about an entry.
struct AesExtraField {
    uint16_t vendorVersion = 0;  // 1 (AE-1: CRC-32 stored and checked) or 2 (AE-2: CRC field is 0)
    uint8_t strength = 0;        // 1, 2, 3: AES-128, -192, -256
    uint16_t method = 0;         // compression method of the decrypted data
};

// Parses the 7 data bytes of a 0x9901 field. Empty when the size, vendor id
// "AE", version or strength is not one this decoder knows.
std::optional<AesExtraField> parseAesExtraField(const uint8_t* data, size_t size);

// Finds and parses the 0x9901 record in an entry's extra field block (records
// of id, size and data). Empty when it is missing, malformed, or a record runs
// past the end of the block.
std::optional<AesExtraField> findAesExtraField(const uint8_t* extra, size_t size);

// Bytes of salt at the start of the entry's data: 8, 12 or 16 by strength (0 for a bad strength).
size_t aesSaltSize(uint8_t strength);

// Bytes the encryption adds to the entry's data: salt, verifier and authentication code.
inline size_t aesOverhead(uint8_t strength) {
    return aesSaltSize(strength) + kAesVerifierSize + kAesAuthCodeSize;
}

// True when `password` yields the 2-byte verifier stored after the salt.
// `saltAndVerifier` holds aesSaltSize(strength) + 2 bytes. One wrong password
// in 65,536 passes; the authentication code catches those.
bool aesPasswordMatches(std::string_view password, uint8_t strength,
                        const uint8_t* saltAndVerifier);

// Decrypts an entry's data as stored in the archive: salt and verifier first
// (a mismatch is DataError kWrongPasswordText), then the ciphertext, whose last
// 10 bytes are the authentication code. Since the code's position is known
// only from the end of the input, the last 10 bytes offered are held back
// until more input or lastInput arrives. At the end the HMAC-SHA1 of the
// ciphertext must match (kAuthenticationMismatchText otherwise) before
// StreamEnd. The caller still checks the CRC-32 for AE-1 entries.
class WinZipAesDecryptor final : public Stage {
  public:
    WinZipAesDecryptor(std::string_view password, uint8_t strength);
    ~WinZipAesDecryptor() override;

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

  private:
    struct Crypto;

    StageStatus fail(const char* text);
    const char* startDecryption();  // the reason it cannot start, or null
    void decrypt(const uint8_t* cipher, size_t count, uint8_t* plain);
    StageStatus finish();

    std::string password_;
    uint8_t strength_;
    size_t headerSize_;
    std::array<uint8_t, 16 + kAesVerifierSize> header_{};
    size_t headerHave_ = 0;
    std::array<uint8_t, kAesAuthCodeSize> tail_{};  // bytes that may be the authentication code
    size_t tailSize_ = 0;
    std::unique_ptr<Crypto> crypto_;
    bool failed_ = false;
    bool finished_ = false;
    std::string message_;
};

}  // namespace unpacker
