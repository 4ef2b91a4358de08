// Decryption of the traditional PKWARE ZIP encryption ("ZipCrypto"): a
// password check on the 12-byte encryption header and a decrypting Stage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/decoder.h"

namespace unpacker {

constexpr size_t kZipCryptoHeaderSize = 12;

// The byte the last header byte must equal after decryption: the high byte of
// the entry's CRC-32, or, for an entry whose sizes and CRC follow in a data
// descriptor (general-purpose flag bit 3), the high byte of its DOS time.
uint8_t zipCryptoCheckByte(uint32_t crc32, uint16_t dosTime, bool hasDataDescriptor);

// The three 32-bit keys of the cipher, advanced by every plain byte.
class ZipCryptoKeys {
  public:
    explicit ZipCryptoKeys(std::string_view password);
    uint8_t decryptByte(uint8_t cipher);

  private:
    void update(uint8_t plain);
    uint8_t keyStreamByte() const;
    uint32_t keys_[3];
};

// True when `password` decrypts the entry's 12-byte header to one ending in
// `checkByte`, so the engine can report a wrong password before it writes
// anything. One in 256 wrong passwords passes this test; the CRC-32 of the
// decrypted data catches those.
bool zipCryptoPasswordMatches(std::string_view password, const uint8_t* header, uint8_t checkByte);

// Decrypts an entry's data as stored in the archive: the 12-byte header first
// (a mismatch with `checkByte` is DataError kWrongPasswordText), then every
// following byte. Output is as long as the input minus the header; the stream
// ends with the last input.
class ZipCryptoDecryptor final : public Stage {
  public:
    ZipCryptoDecryptor(std::string_view password, uint8_t checkByte);

    StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                    size_t outSize, size_t& produced, bool lastInput) override;
    std::string message() const override { return message_; }

  private:
    ZipCryptoKeys keys_;
    uint8_t checkByte_;
    std::array<uint8_t, kZipCryptoHeaderSize> header_{};
    size_t headerHave_ = 0;
    bool failed_ = false;
    std::string message_;
};

}  // namespace unpacker
