// Turns the stored bytes of entry names and comments into UTF-8 once an
// archive's encoding is chosen. Both directory readers (the component's
// and the engine's) decode through this, so they always agree on a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/code_page_converter.h"
#include "encoding/name_detector.h"

namespace nameenc {

// Whether a name takes part in the guess: unflagged (or flagged but not
// valid UTF-8), without a Unicode path field, neither plain ASCII nor valid
// UTF-8. Cheap for ASCII names, which are by far the most common.
bool needsGuess(std::string_view raw, bool utf8Flag, bool hasUnicodeField);

class NameDecoder {
  public:
    // `choice` comes from chooseEncoding for the same archive and setting.
    explicit NameDecoder(EncodingChoice choice);

    // The name as UTF-8, in this order: flagged and valid UTF-8 as it is; a
    // Unicode path field's name; under a forced code page that page; plain
    // ASCII and valid UTF-8 as they are; else the chosen page. Bytes the
    // page cannot read fall back to IBM437, which reads every byte, so no
    // name is lost or merged with another.
    std::string decode(std::string_view raw, bool utf8Flag,
                       const std::optional<std::string>& unicodeField = std::nullopt);

    // Comments follow the same rule without a Unicode field.
    std::string decodeComment(std::string_view raw, bool utf8Flag) { return decode(raw, utf8Flag); }

  private:
    std::string inPage(std::string_view raw);

    EncodingChoice choice_;
    // Opened on first use: archives whose names are all ASCII or UTF-8
    // never load a code page.
    std::optional<CodePageConverter> page_;
    std::optional<CodePageConverter> fallback_;
};

}  // namespace nameenc
