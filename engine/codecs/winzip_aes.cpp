// WinZip AES decryption: PBKDF2 key derivation, AES-CTR with the WinZip
// counter and HMAC-SHA1 authentication, all through OpenSSL's libcrypto.
#include "engine/codecs/winzip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

namespace unpacker {
namespace {

// The decryptor's data passes through run(), which first gathers salt and verifier in header_,
// derives the keys once and then turns ciphertext into plaintext with decrypt(). While it runs,
// tail_ holds back the newest ten bytes, and finish() compares them with the computed HMAC once
// the last input is used up. A non-null crypto_ marks the header as done, and failed_ and
// finished_ make later calls repeat their result. The free functions read the extra field and test
// a password without decrypting, using the same key derivation.
constexpr int kPbkdf2Iterations = 1000;
constexpr size_t kAesBlockSize = 16;
constexpr size_t kKeyStreamBlocks = 32;
constexpr size_t kMaxKeySize = 32;

size_t aesKeySize(uint8_t strength) {
    // Strengths 1, 2 and 3 give 16, 24 and 32 bytes. Zero marks an unknown strength, and callers
    // test for it.
    return strength >= 1 && strength <= 3 ? 8 + 8 * size_t{strength} : 0;
}

const EVP_CIPHER* aesEcbCipher(uint8_t strength) {
    switch (strength) {
        case 1:
            return EVP_aes_128_ecb();
        case 2:
            return EVP_aes_192_ecb();
        // Strength 3 lands here; unknown strengths have already been turned away by deriveKeys().
        default:
            return EVP_aes_256_ecb();
    }
}

// memcpy must not see a null pointer, even for zero bytes, and an empty input may be one.
void copyBytes(uint8_t* target, const uint8_t* source, size_t count) {
    if (count > 0) {
        std::memcpy(target, source, count);
    }
}

uint16_t readLittleEndian16(const uint8_t* p) {
    // The low byte comes first: 0x01 0x99 reads as 0x9901.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Key material derived from the password: AES key, HMAC key, verifier.
struct DerivedKeys {
    // Sized for the largest keys, 2 * 32 + 2 = 66 bytes; smaller strengths use only the front, so
    // the accessors below depend on keySize.
    std::array<uint8_t, 2 * kMaxKeySize + kAesVerifierSize> bytes{};
    size_t keySize = 0;

    // Wipes the keys on every way out of the owning scope; a plain memset of a dying object could
    // be optimized away.
    ~DerivedKeys() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    const uint8_t* aesKey() const { return bytes.data(); }
    const uint8_t* hmacKey() const { return bytes.data() + keySize; }
    const uint8_t* verifier() const { return bytes.data() + 2 * keySize; }
};

bool deriveKeys(std::string_view password, uint8_t strength, const uint8_t* salt,
                DerivedKeys& keys) {
    keys.keySize = aesKeySize(strength);
    if (keys.keySize == 0) {
        return false;
    }
    // One derivation yields all three parts back to back. For strength 1 that is 34 bytes: AES key
    // at 0-15, HMAC key at 16-31, verifier at 32-33.
    const int length = static_cast<int>(2 * keys.keySize + kAesVerifierSize);
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                             static_cast<int>(aesSaltSize(strength)), kPbkdf2Iterations, EVP_sha1(),
                             length, keys.bytes.data()) == 1;
}

}  // namespace

std::optional<AesExtraField> parseAesExtraField(const uint8_t* data, size_t size) {
    // The size is tested first, so no byte is read from a field of another length.
    if (size != 7 || data[2] != 'A' || data[3] != 'E') {
        return std::nullopt;
    }
    AesExtraField field;
    field.vendorVersion = readLittleEndian16(data);
    field.strength = data[4];
    field.method = readLittleEndian16(data + 5);
    if (field.vendorVersion < 1 || field.vendorVersion > 2 || aesKeySize(field.strength) == 0) {
        return std::nullopt;
    }
    return field;
}

std::optional<AesExtraField> findAesExtraField(const uint8_t* extra, size_t size) {
    size_t pos = 0;
    // pos never passes size, because each length is checked before it is added, so the subtraction
    // cannot wrap. Fewer than 4 leftover bytes end the search.
    while (size - pos >= 4) {
        const uint16_t id = readLittleEndian16(extra + pos);
        const size_t length = readLittleEndian16(extra + pos + 2);
        pos += 4;
        if (length > size - pos) {
            return std::nullopt;
        }
        // The first record with this id decides the result, even if it does not parse.
        if (id == kAesExtraFieldId) {
            return parseAesExtraField(extra + pos, length);
        }
        pos += length;
    }
    return std::nullopt;
}

size_t aesSaltSize(uint8_t strength) {
    return aesKeySize(strength) / 2;
}

bool aesPasswordMatches(std::string_view password, uint8_t strength,
                        const uint8_t* saltAndVerifier) {
    DerivedKeys keys;
    // An unknown strength makes deriveKeys() fail, which keeps the comparison from running on
    // unset keys.
    return deriveKeys(password, strength, saltAndVerifier, keys) &&
           std::memcmp(keys.verifier(), saltAndVerifier + aesSaltSize(strength),
                       kAesVerifierSize) == 0;
}

// OpenSSL state of one entry's decryption.
struct WinZipAesDecryptor::Crypto {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    // Must stay declared before hmac, whose initializer uses it. Failed allocations are left null
    // here and reported by start().
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* hmac = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    // WinZip's counter: a 128-bit little-endian number starting at 1. It is
    // kept here and encrypted block by block (ECB), since OpenSSL's own CTR
    // mode counts big-endian.
    std::array<uint8_t, kAesBlockSize> counter{1};
    std::array<uint8_t, kAesBlockSize * kKeyStreamBlocks> keyStream{};
    // Starting at the end means "used up", so the first byte decrypted triggers a refill.
    size_t keyStreamPos = keyStream.size();

    ~Crypto() {
        EVP_CIPHER_CTX_free(cipher);
        EVP_MAC_CTX_free(hmac);
        EVP_MAC_free(mac);
        OPENSSL_cleanse(keyStream.data(), keyStream.size());
    }

    bool start(const DerivedKeys& keys, uint8_t strength) {
        if (!cipher || !hmac ||
            EVP_EncryptInit_ex(cipher, aesEcbCipher(strength), nullptr, keys.aesKey(), nullptr) !=
                1) {
            return false;
        }
        EVP_CIPHER_CTX_set_padding(cipher, 0);
        // A writable array because the parameter constructor takes a non-const char pointer; the
        // length 0 passed with it means "use strlen".
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end()};
        return EVP_MAC_init(hmac, keys.hmacKey(), keys.keySize, params) == 1;
    }

    void nextCounter() {
        // The carry moves on only when a byte wraps to 0: FF 00 becomes 00 01, that is 255 to 256.
        for (auto& byte : counter) {
            if (++byte != 0) {
                break;
            }
        }
    }

    // Encrypts 32 successive counter values in one call, giving 512 key stream bytes. The counter
    // is left at the next unused value, so the first batch covers 1 to 32 and the second starts at
    // 33.
    void refillKeyStream() {
        std::array<uint8_t, kAesBlockSize * kKeyStreamBlocks> counters;
        for (size_t block = 0; block < kKeyStreamBlocks; ++block) {
            std::memcpy(counters.data() + block * kAesBlockSize, counter.data(), kAesBlockSize);
            nextCounter();
        }
        int length = 0;
        EVP_EncryptUpdate(cipher, keyStream.data(), &length, counters.data(),
                          static_cast<int>(counters.size()));
        keyStreamPos = 0;
    }
};

WinZipAesDecryptor::WinZipAesDecryptor(std::string_view password, uint8_t strength)
    : password_(password), strength_(strength), headerSize_(aesSaltSize(strength) + 2) {}

WinZipAesDecryptor::~WinZipAesDecryptor() {
    OPENSSL_cleanse(password_.data(), password_.size());
}

StageStatus WinZipAesDecryptor::fail(const char* text) {
    failed_ = true;
    message_ = text;
    return StageStatus::DataError;
}

// Needs the complete header in header_. crypto_ stays set only on success, since run() takes it as
// the sign that the header is finished.
const char* WinZipAesDecryptor::startDecryption() {
    DerivedKeys keys;
    if (!deriveKeys(password_, strength_, header_.data(), keys)) {
        return "AES-Schlüssel können nicht abgeleitet werden";
    }
    if (std::memcmp(keys.verifier(), header_.data() + aesSaltSize(strength_), kAesVerifierSize) !=
        0) {
        return kWrongPasswordText;
    }
    crypto_ = std::make_unique<Crypto>();
    if (!crypto_->start(keys, strength_)) {
        crypto_.reset();
        return "AES-Entschlüsselung kann nicht eingerichtet werden";
    }
    return nullptr;
}

void WinZipAesDecryptor::decrypt(const uint8_t* cipher, size_t count, uint8_t* plain) {
    // The authentication code covers the ciphertext, so the input is hashed, not the plaintext.
    EVP_MAC_update(crypto_->hmac, cipher, count);
    for (size_t i = 0; i < count; ++i) {
        // The key stream position carries over between calls, so the way the data is split into
        // chunks does not change the result.
        if (crypto_->keyStreamPos == crypto_->keyStream.size()) {
            crypto_->refillKeyStream();
        }
        plain[i] = cipher[i] ^ crypto_->keyStream[crypto_->keyStreamPos++];
    }
}

StageStatus WinZipAesDecryptor::finish() {
    if (tailSize_ < kAesAuthCodeSize) {
        return fail("verschlüsselte Daten sind abgeschnitten");
    }
    uint8_t mac[EVP_MAX_MD_SIZE];
    size_t macSize = 0;
    // Only the first 10 of HMAC-SHA1's 20 bytes are stored and compared.
    if (EVP_MAC_final(crypto_->hmac, mac, &macSize, sizeof mac) != 1 ||
        macSize < kAesAuthCodeSize || CRYPTO_memcmp(mac, tail_.data(), kAesAuthCodeSize) != 0) {
        return fail(kAuthenticationMismatchText);
    }
    finished_ = true;
    return StageStatus::StreamEnd;
}

StageStatus WinZipAesDecryptor::run(const uint8_t* in, size_t inSize, size_t& consumed,
                                    uint8_t* out, size_t outSize, size_t& produced,
                                    bool lastInput) {
    consumed = 0;
    produced = 0;
    if (failed_) {
        return StageStatus::DataError;
    }
    if (finished_) {
        return StageStatus::StreamEnd;
    }
    // An unknown strength has no salt, which leaves a header of just the 2 verifier bytes.
    if (headerSize_ == 2) {
        return fail("unbekannte AES-Stärke");
    }
    if (!crypto_) {
        // The header may arrive in pieces over several calls; headerHave_ remembers the progress.
        const size_t take = std::min(headerSize_ - headerHave_, inSize);
        copyBytes(header_.data() + headerHave_, in, take);
        headerHave_ += take;
        consumed = take;
        if (headerHave_ < headerSize_) {
            return lastInput ? fail("Verschlüsselungskopf ist abgeschnitten") : StageStatus::Ok;
        }
        if (const char* error = startDecryption()) {
            return fail(error);
        }
    }

    // Everything but the last 10 bytes seen so far is ciphertext.
    size_t inLeft = inSize - consumed;
    // With 10 bytes held and 30 new ones, 30 may go out: 10 from the tail, then 20 directly, and
    // the last 10 refill the tail.
    size_t releasable =
        tailSize_ + inLeft > kAesAuthCodeSize ? tailSize_ + inLeft - kAesAuthCodeSize : 0;
    // Held bytes are older than the new input, so they must be decrypted first to keep the key
    // stream and HMAC in order.
    const size_t fromTail = std::min({tailSize_, releasable, outSize});
    decrypt(tail_.data(), fromTail, out);
    std::memmove(tail_.data(), tail_.data() + fromTail, tailSize_ - fromTail);
    tailSize_ -= fromTail;
    produced = fromTail;
    releasable -= fromTail;
    // Bytes still in the tail must precede the input, so direct decryption waits until it is
    // empty.
    if (tailSize_ == 0) {
        const size_t direct = std::min(releasable, outSize - produced);
        decrypt(in + consumed, direct, out + produced);
        consumed += direct;
        produced += direct;
        inLeft -= direct;
    }
    const size_t absorbed = std::min(inLeft, kAesAuthCodeSize - tailSize_);
    copyBytes(tail_.data() + tailSize_, in + consumed, absorbed);
    tailSize_ += absorbed;
    consumed += absorbed;

    // When output space runs out, input can remain; the caller then has to call again with the
    // rest. Once all is consumed, a long enough stream leaves exactly the 10 code bytes in the
    // tail.
    if (lastInput && consumed == inSize) {
        return finish();
    }
    return StageStatus::Ok;
}

}  // namespace unpacker
