// Test helpers that load the codec fixtures of tests/engine/codecs/data and
// check decrypted entry data against the original bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace unpacker::test {

using Bytes = std::vector<uint8_t>;

inline Bytes readFixture(const std::string& name) {
    std::ifstream file(std::string(CODEC_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline uint32_t crcOf(const Bytes& data) {
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

inline Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// One line of crypto-fixtures.txt: an encrypted entry and what it decrypts to.
struct CryptoFixture {
    std::string name;
    std::string password;
    uint32_t flags = 0;
    uint32_t crc = 0;
    uint16_t dosTime = 0;
    int method = 0;  // compression of the decrypted data: 0 stored, 8 deflated
    size_t plainSize = 0;
    uint32_t plainCrc = 0;
    Bytes aesField;  // data of the 0x9901 extra field, empty for ZipCrypto
    Bytes data() const { return readFixture(name + ".enc"); }
};

inline std::vector<CryptoFixture> cryptoFixtures(const std::string& prefix) {
    const Bytes text = readFixture("crypto-fixtures.txt");
    std::istringstream list(std::string(text.begin(), text.end()));
    std::vector<CryptoFixture> fixtures;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        CryptoFixture f;
        std::string flags, crc, time, plainCrc, field;
        fields >> f.name >> f.password >> flags >> crc >> time >> f.method >> f.plainSize >>
            plainCrc >> field;
        f.flags = static_cast<uint32_t>(std::stoul(flags, nullptr, 16));
        f.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
        f.dosTime = static_cast<uint16_t>(std::stoul(time, nullptr, 16));
        f.plainCrc = static_cast<uint32_t>(std::stoul(plainCrc, nullptr, 16));
        if (field != "-") {
            f.aesField = fromHex(field);
        }
        if (f.name.rfind(prefix, 0) == 0) {
            fixtures.push_back(f);
        }
    }
    return fixtures;
}

// The entry's original bytes from its decrypted data (inflated when deflated).
inline Bytes unpackDecrypted(const Bytes& decrypted, int method) {
    if (method == 0) {
        return decrypted;
    }
    z_stream stream{};
    inflateInit2(&stream, -15);
    Bytes out(1 << 20);
    stream.next_in = const_cast<Bytef*>(decrypted.data());
    stream.avail_in = static_cast<uInt>(decrypted.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

}  // namespace unpacker::test
