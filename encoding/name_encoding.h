// The encodings entry names can be read in: the setting users choose
// ("auto", "utf-8" or a code page) and the code pages detection picks from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nameenc {

// Each value is the code page's number, so it can travel as a plain number
// (the engine's job record carries it). Auto is 0: a record that leaves the
// field zero asks for detection.
enum class NameEncoding : std::int32_t {
    Auto = 0,
    Utf8 = 65001,
    Cp437 = 437,
    Cp850 = 850,
    Cp852 = 852,
    Cp866 = 866,
    Cp1250 = 1250,
    Cp1251 = 1251,
    Cp1252 = 1252,
    Cp932 = 932,
    Cp936 = 936,
    Cp949 = 949,
    Cp950 = 950,
};

// The code pages detection chooses among, in the order that settles a tie:
// the ZIP format's own IBM437 first, then the Western, Central European and
// Cyrillic pages (DOS before Windows, the more widely used first), then the
// East Asian ones.
std::span<const NameEncoding> candidateCodePages();

// "auto", "utf-8", "cp437", ...: the spelling users type and listings show.
std::string_view encodingName(NameEncoding encoding);

// Reads a user's spelling: the names above, case-insensitive; "utf8" and
// "ibm437" style aliases are accepted too. Nothing for an unknown name.
std::optional<NameEncoding> parseEncodingName(std::string_view text);

// A known value of the job record's number, or nothing.
std::optional<NameEncoding> encodingFromNumber(std::int32_t number);

// The name glibc's iconv knows the code page by.
const char* iconvName(NameEncoding encoding);

// Whether characters of this page can take two bytes.
bool isMultiByte(NameEncoding encoding);

// The Windows page that goes with a DOS page on the same system, and back
// (IBM866 with CP1251, IBM852 with CP1250, IBM437 and IBM850 with CP1252).
// Nothing for the East Asian pages, which are the same on both sides.
std::optional<NameEncoding> partnerPage(NameEncoding encoding);

}  // namespace nameenc
