// Builds an entry's stage chain and runs it with size and CRC checks.
#include "engine/entry_decoder.h"

#include <cstdio>

#include "engine/builtin_stages.h"
#include "engine/crc32.h"
#include "engine/messages.h"
#include "engine/stage_chain.h"

#if __has_include("engine/codecs/deflate64.h")
#include "engine/codecs/deflate64.h"
#define RAVELBOX_HAS_DEFLATE64 1
#endif
#if __has_include("engine/codecs/shrink.h")
#include "engine/codecs/implode.h"
#include "engine/codecs/reduce.h"
#include "engine/codecs/shrink.h"
#define RAVELBOX_HAS_OLD_METHODS 1
#endif
#if __has_include("engine/codecs/zipcrypto.h") && __has_include("engine/codecs/winzip_aes.h")
#include "engine/codecs/winzip_aes.h"
#include "engine/codecs/zipcrypto.h"
#define RAVELBOX_HAS_DECRYPTION 1
#endif

namespace unpacker {
namespace {

DecodeResult failure(MessageCode code, std::string text) {
    DecodeResult result;
    result.code = static_cast<int32_t>(code);
    result.text = std::move(text);
    return result;
}

std::unique_ptr<Stage> makeDecompressor(const ZipEntry& e) {
    switch (e.effectiveMethod()) {
        case 0:
            return makeStoredStage();
#ifdef RAVELBOX_HAS_OLD_METHODS
        case 1:
            return std::make_unique<ShrinkDecoder>(e.uncompressedSize);
        case 2:
        case 3:
        case 4:
        case 5:
            return std::make_unique<ReduceDecoder>(e.effectiveMethod() - 1u, e.uncompressedSize);
        case 6:
            return std::make_unique<ImplodeDecoder>(e.flags, e.uncompressedSize);
#endif
        case 8:
            return makeInflateStage();
#ifdef RAVELBOX_HAS_DEFLATE64
        case 9:
            return std::make_unique<Deflate64Decoder>(DeflateFlavour::Deflate64);
#endif
        case 12:
            return makeBzip2Stage();
        case 14:
            return makeLzmaStage(e.uncompressedSize);
        case 93:
            return makeZstdStage();
        case 95:
            return makeXzStage();
        default:
            return nullptr;
    }
}

#ifdef RAVELBOX_HAS_DECRYPTION
std::unique_ptr<Stage> makeDecryptor(const ZipEntry& e, const std::string& password) {
    if (e.aes.present) {
        if (e.aes.strength < 1 || e.aes.strength > 3) {
            return nullptr;
        }
        return std::make_unique<WinZipAesDecryptor>(password, e.aes.strength);
    }
    uint8_t check = zipCryptoCheckByte(e.crc, e.dosTime, e.flags & 0x0008);
    return std::make_unique<ZipCryptoDecryptor>(password, check);
}
#else
std::unique_ptr<Stage> makeDecryptor(const ZipEntry&, const std::string&) {
    return nullptr;
}
#endif

bool checksumApplies(const ZipEntry& e) {
    // AE-2 leaves the CRC out; its authentication code protects the data.
    return !(e.aes.present && e.aes.vendorVersion == 2);
}

std::string hex32(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Names a stage's failure: the decryptor tells a wrong password and a
// failed authentication code apart from damage; damage after decryption may
// still be a wrong password that passed the quick check.
DecodeResult stageFailure(const StageChain& chain, bool decrypting) {
    const std::string& why = chain.message();
    bool inDecryptor = decrypting && chain.failedStage() == 0;
    if (inDecryptor && why == kWrongPasswordText) {
        return failure(MessageCode::PasswordWrong, "Falsches Passwort; Eintrag übersprungen");
    }
    if (inDecryptor && why == kAuthenticationMismatchText) {
        return failure(MessageCode::AuthenticationError,
                       "Authentifizierung fehlgeschlagen: " + why);
    }
    std::string text =
        (inDecryptor ? "Verschlüsselte Daten beschädigt: " : "Daten beschädigt: ") + why;
    if (decrypting && !inDecryptor) {
        text += " (falsches Passwort?)";
    }
    return failure(MessageCode::DataError, text);
}

}  // namespace

bool decryptionAvailable() {
#ifdef RAVELBOX_HAS_DECRYPTION
    return true;
#else
    return false;
#endif
}

DecodeResult decodeEntry(const ZipEntry& e, const DecodeInput& input, const ChunkSink& sink) {
    // Some writers store an empty file with no data at all, whatever the method.
    if (e.compressedSize == 0 && e.uncompressedSize == 0 && !e.encrypted() && e.crc == 0) {
        DecodeResult empty;
        empty.ok = true;
        return empty;
    }
    StageChain chain(input.archive + e.dataOffset, e.compressedSize, input.archiveIsFileMapping);
    bool decrypting = e.encrypted();
    if (decrypting) {
        auto decryptor = makeDecryptor(e, *input.password);
        if (!decryptor) {
            return failure(MessageCode::UnsupportedEncryption,
                           "Eintrag kann nicht entschlüsselt werden");
        }
        chain.add(std::move(decryptor));
    }
    auto decompressor = makeDecompressor(e);
    if (!decompressor) {
        return failure(MessageCode::UnsupportedMethod, "Nicht unterstützte Kompressionsmethode");
    }
    chain.add(std::move(decompressor));

    uint32_t crc = 0;
    uint64_t total = 0;
    for (;;) {
        if (input.stop->load(std::memory_order_relaxed)) {
            DecodeResult result;
            result.cancelled = true;
            return result;
        }
        size_t produced = 0;
        StageStatus status = chain.pull(input.buffer, input.bufferSize, produced);
        if (produced > 0) {
            if (produced > e.uncompressedSize - total) {
                return failure(MessageCode::SizeMismatch,
                               "Die Daten sind größer als angegeben; Eintrag abgebrochen");
            }
            crc = crc32Update(crc, input.buffer, produced);
            total += produced;
            std::string error;
            if (!sink(input.buffer, produced, error)) {
                return failure(MessageCode::WriteError, error);
            }
        }
        if (status == StageStatus::DataError) {
            return stageFailure(chain, decrypting);
        }
        if (status == StageStatus::StreamEnd) {
            break;
        }
    }
    if (decrypting && chain.drainEarlierStages() == StageStatus::DataError) {
        return stageFailure(chain, decrypting);
    }
    if (total != e.uncompressedSize) {
        return failure(MessageCode::SizeMismatch, "Die Daten enden nach " + std::to_string(total) +
                                                      " von " + std::to_string(e.uncompressedSize) +
                                                      " angegebenen Bytes");
    }
    if (checksumApplies(e) && crc != e.crc) {
        std::string text =
            "CRC-Fehler (gespeichert " + hex32(e.crc) + ", berechnet " + hex32(crc) + ")";
        if (decrypting) {
            text += "; falsches Passwort?";
        }
        return failure(MessageCode::CrcError, text);
    }
    DecodeResult result;
    result.ok = true;
    result.bytes = total;
    return result;
}

}  // namespace unpacker
