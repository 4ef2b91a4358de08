// Test helper: encrypts entry data with the traditional PKWARE scheme, so
// archives of any method can be made encrypted at test time.
#pragma once

#include <cstdint>
#include <string>

namespace enginetest {

class ZipCryptoWriter {
  public:
    explicit ZipCryptoWriter(const std::string& password) {
        for (char c : password) {
            update(static_cast<uint8_t>(c));
        }
    }

    // The 12-byte header (ending in the CRC's high byte, for entries without
    // a data descriptor) followed by `data`, all encrypted.
    std::string encrypt(const std::string& data, uint32_t crc) {
        std::string plain;
        for (int i = 0; i < 11; ++i) {
            plain += static_cast<char>(0x5A ^ (i * 37));
        }
        plain += static_cast<char>(crc >> 24);
        plain += data;
        std::string out;
        out.reserve(plain.size());
        for (char c : plain) {
            const uint32_t temp = (keys_[2] | 2) & 0xFFFF;
            const uint8_t stream = static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
            out += static_cast<char>(static_cast<uint8_t>(c) ^ stream);
            update(static_cast<uint8_t>(c));
        }
        return out;
    }

  private:
    static uint32_t crcByte(uint32_t crc, uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        return crc;
    }
    void update(uint8_t byte) {
        keys_[0] = crcByte(keys_[0], byte);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = crcByte(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
    }

    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

}  // namespace enginetest
