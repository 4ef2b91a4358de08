// The streaming interface every decompressor and decryptor of the engine
// implements, so an entry's data flows through a chain of stages with bounded
// buffers whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace unpacker {

// The texts a decryptor gives for the two failures the engine reports under
// their own codes; the engine tells them from damage by comparing with these.
inline constexpr const char* kWrongPasswordText = "falsches Passwort";
inline constexpr const char* kAuthenticationMismatchText =
    "Authentifizierungscode stimmt nicht überein";

enum class StageStatus {
    Ok,         // progress made; call again with more input or more room
    StreamEnd,  // the stage's stream is complete; no further output will come
    DataError,  // the input is damaged; message() says how
};

// One step of an entry's data path: consumes input bytes, produces output bytes.
class Stage {
  public:
    virtual ~Stage() = default;

    // Reads from [in, in + inSize) and writes to [out, out + outSize). Sets
    // `consumed` and `produced`. `lastInput` says no input follows this call's.
    // Returns Ok with consumed == produced == 0 only when it needs more input
    // (and lastInput is false) or more room.
    virtual StageStatus run(const uint8_t* in, size_t inSize, size_t& consumed, uint8_t* out,
                            size_t outSize, size_t& produced, bool lastInput) = 0;

    // A short German description of the last DataError (UTF-8).
    virtual std::string message() const = 0;
};

}  // namespace unpacker
