// Traditional PKWARE decryption: key schedule, header check and the Stage.
#include "engine/codecs/zipcrypto.h"

#include <algorithm>

namespace unpacker {
namespace {

// Derives a three-key cipher state from a password and decrypts one byte at a time. Each plain
// byte feeds back into the keys, so bytes must pass through once and in stream order. The same
// state serves a one-off header check and a streaming stage that keeps it between calls, so the
// header may arrive split over several calls. The stage writes output only after the last header
// byte has matched the check byte.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t crcStep(uint32_t crc, uint8_t byte) {
    return kCrcTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

}  // namespace

uint8_t zipCryptoCheckByte(uint32_t crc32, uint16_t dosTime, bool hasDataDescriptor) {
    return hasDataDescriptor ? static_cast<uint8_t>(dosTime >> 8)
                             : static_cast<uint8_t>(crc32 >> 24);
}

ZipCryptoKeys::ZipCryptoKeys(std::string_view password)
    : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    for (char c : password) {
        update(static_cast<uint8_t>(c));
    }
}

void ZipCryptoKeys::update(uint8_t plain) {
    keys_[0] = crcStep(keys_[0], plain);
    // Takes the keys_[0] just updated, as the next line takes the new keys_[1], so the order
    // matters. The unsigned arithmetic wraps modulo 2^32.
    keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
    keys_[2] = crcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

uint8_t ZipCryptoKeys::keyStreamByte() const {
    // Masking to 16 bits keeps the product below within 32 bits: at most 0xffff * 0xfffe.
    const uint32_t temp = (keys_[2] | 2) & 0xffff;
    return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

uint8_t ZipCryptoKeys::decryptByte(uint8_t cipher) {
    const auto plain = static_cast<uint8_t>(cipher ^ keyStreamByte());
    update(plain);
    return plain;
}

bool zipCryptoPasswordMatches(std::string_view password, const uint8_t* header, uint8_t checkByte) {
    ZipCryptoKeys keys(password);
    uint8_t last = 0;
    for (size_t i = 0; i < kZipCryptoHeaderSize; ++i) {
        last = keys.decryptByte(header[i]);
    }
    return last == checkByte;
}

ZipCryptoDecryptor::ZipCryptoDecryptor(std::string_view password, uint8_t checkByte)
    : keys_(password), checkByte_(checkByte) {}

StageStatus ZipCryptoDecryptor::run(const uint8_t* in, size_t inSize, size_t& consumed,
                                    uint8_t* out, size_t outSize, size_t& produced,
                                    bool lastInput) {
    consumed = 0;
    produced = 0;
    // A failure is final: later calls consume nothing and message() stays the same.
    if (failed_) {
        return StageStatus::DataError;
    }
    while (headerHave_ < kZipCryptoHeaderSize && consumed < inSize) {
        header_[headerHave_] = keys_.decryptByte(in[consumed++]);
        if (++headerHave_ == kZipCryptoHeaderSize && header_.back() != checkByte_) {
            failed_ = true;
            message_ = kWrongPasswordText;
            return StageStatus::DataError;
        }
    }
    if (headerHave_ < kZipCryptoHeaderSize) {
        if (lastInput) {
            failed_ = true;
            message_ = "Verschlüsselungskopf ist abgeschnitten";
            return StageStatus::DataError;
        }
        return StageStatus::Ok;
    }
    // With 20 fresh input bytes and room for 5, the header takes 12 and count is min(8, 5) = 5, so
    // consumed ends at 17.
    const size_t count = std::min(inSize - consumed, outSize);
    for (size_t i = 0; i < count; ++i) {
        out[i] = keys_.decryptByte(in[consumed + i]);
    }
    consumed += count;
    produced = count;
    // Input left over for lack of room holds back StreamEnd until a later call.
    return lastInput && consumed == inSize ? StageStatus::StreamEnd : StageStatus::Ok;
}

}  // namespace unpacker
