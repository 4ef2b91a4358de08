// Chooses the code page of an archive's names: every candidate page reads
// every name that needs a guess, the readings are scored, and the page whose
// readings are valid and most plausible over the whole archive wins.
#pragma once

#include <span>
#include <string_view>

#include "encoding/name_encoding.h"

namespace nameenc {

// One name that needs a guess: not flagged UTF-8, no Unicode path field,
// not plain ASCII and not valid UTF-8.
struct NameSample {
    std::string_view central;  // the name as the central directory holds it
    std::string_view local;    // the local header's name when it differs, else empty
};

enum class Confidence {
    None,     // no name needed a guess; the encoding is never used
    Guessed,  // the best reading, but not by much, or no reading was plausible
    Sure,     // the best reading by a clear margin
    Forced,   // the user's setting, not a guess
};

struct EncodingChoice {
    NameEncoding encoding = NameEncoding::Cp437;
    Confidence confidence = Confidence::None;
};

// Scores at most this many names, and names of at most this many bytes
// together (at least one name); a larger archive is sampled evenly, so a
// hostile directory of 65,535 long names costs no more than a normal one.
constexpr std::size_t kMaxScoredNames = 2000;
constexpr std::size_t kMaxScoredBytes = 256 * 1024;

// The choice for `samples` under the user's `setting`: a forced page or
// UTF-8 as it is; with Auto the best candidate page, IBM437 (the format's
// own page) when no name needs a guess or no page reads them plausibly.
EncodingChoice chooseEncoding(NameEncoding setting, std::span<const NameSample> samples);

// "sicher", "vermutet", "vorgegeben": the word a listing shows after the name.
std::string_view confidenceWord(Confidence confidence);

}  // namespace nameenc
