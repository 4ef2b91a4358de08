// The encoding names and numbers: see name_encoding.h.
#include "encoding/name_encoding.h"

#include <array>
#include <cctype>
#include <string>

namespace nameenc {
namespace {

struct EncodingInfo {
    NameEncoding encoding;
    std::string_view name;
    const char* iconv;
};

// The lookups below search this table, so an enum value without a row has no name, cannot be
// parsed and is refused as a number. The iconv name of Auto is empty because no converter is
// opened for it.
constexpr std::array<EncodingInfo, 13> kEncodings = {{
    {NameEncoding::Auto, "auto", ""},
    {NameEncoding::Utf8, "utf-8", "UTF-8"},
    {NameEncoding::Cp437, "cp437", "IBM437"},
    {NameEncoding::Cp850, "cp850", "IBM850"},
    {NameEncoding::Cp852, "cp852", "IBM852"},
    {NameEncoding::Cp866, "cp866", "IBM866"},
    {NameEncoding::Cp1250, "cp1250", "CP1250"},
    {NameEncoding::Cp1251, "cp1251", "CP1251"},
    {NameEncoding::Cp1252, "cp1252", "CP1252"},
    {NameEncoding::Cp932, "cp932", "CP932"},
    {NameEncoding::Cp936, "cp936", "CP936"},
    {NameEncoding::Cp949, "cp949", "CP949"},
    {NameEncoding::Cp950, "cp950", "CP950"},
}};

// On equal scores the detector keeps the earlier entry, so reordering can change the result. UTF-8
// is absent because names that are valid UTF-8 are never guessed.
constexpr std::array<NameEncoding, 11> kCandidates = {
    NameEncoding::Cp437,  NameEncoding::Cp850, NameEncoding::Cp1252, NameEncoding::Cp852,
    NameEncoding::Cp1250, NameEncoding::Cp866, NameEncoding::Cp1251, NameEncoding::Cp932,
    NameEncoding::Cp936,  NameEncoding::Cp949, NameEncoding::Cp950,
};

const EncodingInfo* find(NameEncoding encoding) {
    for (const EncodingInfo& info : kEncodings) {
        if (info.encoding == encoding) {
            return &info;
        }
    }
    return nullptr;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Passing a negative char to std::tolower is undefined, hence the step through unsigned
        // char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::span<const NameEncoding> candidateCodePages() {
    // The span views a constant with static lifetime, so callers may keep it.
    return kCandidates;
}

std::string_view encodingName(NameEncoding encoding) {
    const EncodingInfo* info = find(encoding);
    return info != nullptr ? info->name : std::string_view("?");
}

// Brings aliases to the table's spelling before the search: "Windows-1252" is lowered, then
// becomes "cp1252". The prefix is not checked against the page, so "windows-852" gives Cp852 as
// well.
std::optional<NameEncoding> parseEncodingName(std::string_view text) {
    std::string name = lowered(text);
    if (name == "utf8") {
        return NameEncoding::Utf8;
    }
    for (std::string_view prefix : {"ibm", "windows-", "cp-"}) {
        // A bare prefix such as "ibm" is left as it is and matches no row.
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
            name = "cp" + name.substr(prefix.size());
            break;
        }
    }
    for (const EncodingInfo& info : kEncodings) {
        if (info.name == name) {
            return info.encoding;
        }
    }
    return std::nullopt;
}

std::optional<NameEncoding> encodingFromNumber(std::int32_t number) {
    // The cast is defined for every number because the enum has a fixed underlying type; the table
    // search then refuses unknown ones. Zero yields Auto, which differs from an empty result.
    const EncodingInfo* info = find(static_cast<NameEncoding>(number));
    return info != nullptr ? std::optional(info->encoding) : std::nullopt;
}

const char* iconvName(NameEncoding encoding) {
    const EncodingInfo* info = find(encoding);
    return info != nullptr ? info->iconv : "";
}

// scoreName chooses between its two scoring methods by this answer.
bool isMultiByte(NameEncoding encoding) {
    switch (encoding) {
        case NameEncoding::Cp932:
        case NameEncoding::Cp936:
        case NameEncoding::Cp949:
        case NameEncoding::Cp950:
        case NameEncoding::Utf8:
            return true;
        default:
            return false;
    }
}

// Not a strict inverse: IBM437 leads to CP1252, but CP1252 leads back to IBM850. A local name in
// IBM437 beside a CP1252 one therefore matches only where both DOS pages agree: byte 84 is "ä" in
// both, while 9B is "¢" in IBM437 and "ø" in IBM850.
std::optional<NameEncoding> partnerPage(NameEncoding encoding) {
    switch (encoding) {
        case NameEncoding::Cp437:
        case NameEncoding::Cp850:
            return NameEncoding::Cp1252;
        case NameEncoding::Cp852:
            return NameEncoding::Cp1250;
        case NameEncoding::Cp866:
            return NameEncoding::Cp1251;
        case NameEncoding::Cp1250:
            return NameEncoding::Cp852;
        case NameEncoding::Cp1251:
            return NameEncoding::Cp866;
        case NameEncoding::Cp1252:
            return NameEncoding::Cp850;
        default:
            return std::nullopt;
    }
}

}  // namespace nameenc
