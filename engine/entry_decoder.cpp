// Builds an entry's stage chain and runs it with size and CRC checks.
#include "engine/entry_decoder.h"

#include <cstdio>

#include "engine/builtin_stages.h"
#include "engine/crc32.h"
#include "engine/messages.h"
#include "engine/stage_chain.h"

#include "engine/codecs/deflate64.h"
#include "engine/codecs/implode.h"
#include "engine/codecs/ppmd.h"
#include "engine/codecs/reduce.h"
#include "engine/codecs/shrink.h"
#include "engine/codecs/winzip_aes.h"
#include "engine/codecs/zipcrypto.h"

namespace unpacker {
namespace {

// Turns an entry's stored bytes into checked plain data. A decryptor and a decompressor are added
// to a chain as needed, and a loop pulls chunks from it, bounds them by the declared size, adds
// them to the CRC and hands them to the sink. The final size and CRC verdict comes after the last
// chunk, so whatever the sink has received is provisional until the result is ok. Failures inside
// the chain are translated into message codes in one place, which relies on the decryptor being
// the first stage added.
DecodeResult failure(MessageCode code, std::string text) {
    DecodeResult result;
    result.code = static_cast<int32_t>(code);
    result.text = std::move(text);
    return result;
}

// The decompressor of the entry's method. Decoders whose memory depends on
// the data reserve it through `memory`.
std::unique_ptr<Stage> makeDecompressor(const ZipEntry& e, DecoderMemory& memory,
                                        ReusedStates* reused) {
    switch (e.effectiveMethod()) {
        case 0:
            // Reached only for encrypted entries, since decodeEntry adds no stage for plain stored
            // data.
            return makeStoredStage();
        case 1:
            return std::make_unique<ShrinkDecoder>(e.uncompressedSize);
        case 2:
        case 3:
        case 4:
        case 5:
            // The four methods share one decoder and differ in the first argument: method 2 passes
            // 1, method 5 passes 4.
            return std::make_unique<ReduceDecoder>(e.effectiveMethod() - 1u, e.uncompressedSize);
        case 6:
            return std::make_unique<ImplodeDecoder>(e.flags, e.uncompressedSize);
        case 8:
            return makeInflateStage(reused);
        case 9:
            return std::make_unique<Deflate64Decoder>(DeflateFlavour::Deflate64);
        case 12:
            return makeBzip2Stage(memory);
        case 14:
            return makeLzmaStage(e.uncompressedSize, memory);
        case 93:
            return makeZstdStage(memory);
        case 95:
            return makeXzStage(memory);
        case 98:
            // The callback holds a reference to `memory`, which must therefore outlive the
            // decoder.
            return std::make_unique<PpmdDecoder>(
                e.uncompressedSize, PpmdDecoder::kLargestModel,
                [&memory](uint64_t bytes) { return memory.reserve(bytes, "PPMd-Modell"); });
        default:
            // Null means an unsupported method; the caller turns it into its own message code.
            return nullptr;
    }
}

// Returns null for an AES strength outside 1 to 3. An entry without AES data gets the traditional
// cipher.
std::unique_ptr<Stage> makeDecryptor(const ZipEntry& e, const std::string& password) {
    if (e.aes.present) {
        if (e.aes.strength < 1 || e.aes.strength > 3) {
            return nullptr;
        }
        return std::make_unique<WinZipAesDecryptor>(password, e.aes.strength);
    }
    uint8_t check = zipCryptoCheckByte(e.crc, e.dosTime, e.flags & zipformat::kFlagDataDescriptor);
    return std::make_unique<ZipCryptoDecryptor>(password, check);
}

bool checksumApplies(const ZipEntry& e) {
    // AE-2 leaves the CRC out; its authentication code protects the data.
    return !(e.aes.present && e.aes.vendorVersion == 2);
}

std::string hex32(uint32_t value) {
    char text[16];
    // Pads to eight digits, so 0x1a2b becomes "00001a2b"; with the terminator that is 9 of the 16
    // bytes.
    snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Names a stage's failure: the decryptor tells a wrong password and a
// failed authentication code apart from damage; damage after decryption may
// still be a wrong password that passed the quick check.
DecodeResult stageFailure(const StageChain& chain, bool decrypting, const DecoderMemory& memory) {
    const std::string& why = chain.message();
    // A failed read, a cancelled job and a refused reservation also arrive here as DataError. They
    // are sorted out before the stage's text is looked at, or they would be reported as damaged
    // data.
    if (chain.readFailed()) {
        DecodeResult result = failure(MessageCode::ArchiveUnreadable, why);
        result.readFailed = true;
        return result;
    }
    if (memory.cancelled()) {
        DecodeResult result;
        result.cancelled = true;
        return result;
    }
    if (memory.refused()) {
        return failure(MessageCode::MemoryLimit, memory.refusal() + "; Eintrag übersprungen");
    }
    // Index 0 is the decryptor only when the entry is encrypted; otherwise the decompressor is the
    // first stage.
    bool inDecryptor = decrypting && chain.failedStage() == 0;
    // Compares the text itself, so a decryptor has to set exactly this constant for the failure to
    // get its own code.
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
    return true;
}

DecodeResult decodeEntry(const ZipEntry& e, const DecodeInput& input, const ChunkSink& sink) {
    // Some writers store an empty file with no data at all, whatever the method.
    if (e.compressedSize == 0 && e.uncompressedSize == 0 && !e.encrypted() && e.crc == 0) {
        DecodeResult empty;
        empty.ok = true;
        return empty;
    }
    // Declared before the chain: its stages give their memory back first.
    DecoderMemory memory(input.budget, input.stop);
    StageChain chain(*input.archive, e.dataOffset, e.compressedSize, input.input, input.inputSize);
    if (input.stored != nullptr) {
        chain.preload(input.stored);
    }
    bool decrypting = e.encrypted();
    if (decrypting) {
        // Encrypted entries need input.password to be set, as it is dereferenced without a check.
        auto decryptor = makeDecryptor(e, *input.password);
        if (!decryptor) {
            return failure(MessageCode::UnsupportedEncryption,
                           "Eintrag kann nicht entschlüsselt werden");
        }
        chain.add(std::move(decryptor));
    }
    // Stored data that is not encrypted needs no stage at all: the chain
    // reads it straight into the output buffer.
    if (decrypting || e.effectiveMethod() != 0) {
        auto decompressor = makeDecompressor(e, memory, input.reused);
        if (!decompressor) {
            return failure(MessageCode::UnsupportedMethod,
                           "Nicht unterstützte Kompressionsmethode");
        }
        chain.add(std::move(decompressor));
    }

    uint32_t crc = 0;
    uint64_t total = 0;
    uint8_t* chunk = input.buffer;
    for (;;) {
        // Looked at once per round, so a stop takes effect between two pulls. Relaxed order is
        // enough because only the flag's own value is used.
        if (input.stop->load(std::memory_order_relaxed)) {
            DecodeResult result;
            result.cancelled = true;
            return result;
        }
        size_t produced = 0;
        StageStatus status = chain.pull(chunk, input.bufferSize, produced);
        if (produced > 0) {
            // `total` never exceeds the declared size, so the subtraction cannot wrap, whereas a
            // sum might. With 100 declared and 90 delivered, a chunk of 20 exceeds the remaining
            // 10 and is refused before the CRC or the sink sees it.
            if (produced > e.uncompressedSize - total) {
                return failure(MessageCode::SizeMismatch,
                               "Die Daten sind größer als angegeben; Eintrag abgebrochen");
            }
            crc = crc32Update(crc, chunk, produced);
            total += produced;
            std::string error;
            if (!sink(chunk, produced, error)) {
                return failure(MessageCode::WriteError, error);
            }
            if (input.spare != nullptr) {
                // Switches only after a chunk was handed over, since the sink may still be reading
                // that one. A pull without output keeps the same buffer.
                chunk = chunk == input.buffer ? input.spare : input.buffer;
            }
        }
        // Tested after the output is handled, so bytes produced together with an error still reach
        // the sink, and an oversize or write failure is reported ahead of the damage.
        if (status == StageStatus::DataError) {
            return stageFailure(chain, decrypting, memory);
        }
        if (status == StageStatus::StreamEnd) {
            break;
        }
    }
    // The last stage can finish while the decryptor still has input to process. Draining it lets a
    // failure found only at its end, such as a wrong authentication code, still reject the entry.
    if (decrypting && chain.drainEarlierStages() == StageStatus::DataError) {
        return stageFailure(chain, decrypting, memory);
    }
    // Only too little data gets here, as too much was stopped in the loop. Testing this before the
    // CRC reports a short entry as such and not as a checksum error.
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
