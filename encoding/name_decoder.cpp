// Decoding names with the chosen encoding: see name_decoder.h.
#include "encoding/name_decoder.h"

#include "encoding/utf8_text.h"

namespace nameenc {
namespace {

// chooseEncoding never returns Auto, but an EncodingChoice built elsewhere can hold it, and
// CodePageConverter opens no handle for Auto and would refuse the name.
NameEncoding pageOf(const EncodingChoice& choice) {
    return choice.encoding == NameEncoding::Auto ? NameEncoding::Cp437 : choice.encoding;
}

}  // namespace

bool needsGuess(std::string_view raw, bool utf8Flag, bool hasUnicodeField) {
    if (isPlainAscii(raw) || hasUnicodeField) {
        return false;
    }
    (void)utf8Flag;  // a flagged name that is not valid UTF-8 is guessed like any other
    return !isValidUtf8(raw);
}

NameDecoder::NameDecoder(EncodingChoice choice) : choice_(choice) {}

std::string NameDecoder::decode(std::string_view raw, bool utf8Flag,
                                const std::optional<std::string>& unicodeField) {
    if (utf8Flag && isValidUtf8(raw)) {
        return std::string(raw);
    }
    if (unicodeField && isValidUtf8(*unicodeField)) {
        return *unicodeField;
    }
    // Forcing a code page turns off the UTF-8 shortcut below: with CP1252 forced, the bytes C3 A4
    // become two characters instead of one "ä". Forced UTF-8 keeps the shortcut.
    const bool forcedPage =
        choice_.confidence == Confidence::Forced && choice_.encoding != NameEncoding::Utf8;
    if (isPlainAscii(raw) || (!forcedPage && isValidUtf8(raw))) {
        return std::string(raw);
    }
    return inPage(raw);
}

// Both converters stay open for later names. When the choice is UTF-8, what arrives here is
// invalid UTF-8, so page_ refuses it and the IBM437 fallback supplies the text.
std::string NameDecoder::inPage(std::string_view raw) {
    if (!page_) {
        page_.emplace(pageOf(choice_));
    }
    if (std::optional<std::string> text = page_->toUtf8(raw)) {
        return std::move(*text);
    }
    if (!fallback_) {
        fallback_.emplace(NameEncoding::Cp437);
    }
    if (std::optional<std::string> text = fallback_->toUtf8(raw)) {
        return std::move(*text);
    }
    return std::string(raw);  // not reached: IBM437 reads every byte
}

}  // namespace nameenc
