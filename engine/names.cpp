// Name decoding, path safety and pattern matching for entry names.
#include "engine/names.h"

#include <array>
#include <cstdint>

#include "encoding/utf8_text.h"

namespace unpacker {
namespace {

// Unicode code points of IBM437 bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Looks at the first two bytes alone, so "C:", "C:x" and "c:dir" match while "1:" and a single "C"
// do not.
bool isDriveLetter(std::string_view part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The parts are views into `text`, which must outlive them. Empty parts are kept for the callers
// to skip: "a//b" gives "a", "", "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // `<=` lets a text that ends in the separator yield its last empty part. After the final part
    // `start` is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A name that would be unsafe where '\' separates folders is refused even
// where it does not, so the extracted tree stays safe to copy elsewhere.
std::string backslashProblem(std::string_view name) {
    // Besides saving the copy, this return guarantees that `slashed` is not empty, which front()
    // below needs.
    if (name.find('\\') == std::string_view::npos) {
        return {};
    }
    std::string slashed(name);
    for (char& c : slashed) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (slashed.front() == '/') {
        return "absoluter Name (Backslash)";
    }
    // Both separators count here, so "a/b\..\c" is refused although '/' alone would split it into
    // the harmless-looking "a" and "b\..\c".
    for (std::string_view part : split(slashed, '/')) {
        if (part == "..") {
            return "der Name steigt mit '..' aus dem Zielordner (Backslash)";
        }
    }
    return {};
}

// Bytes of the character at text[i]; a byte that starts no valid UTF-8
// sequence counts as one character.
size_t characterLength(std::string_view text, size_t i) {
    size_t length = 1;
    nameenc::codePointAt(text, i, length);
    return length;
}

// True when the character that starts at pattern[p] starts name[n] too.
bool sameCharacterAt(std::string_view pattern, size_t p, std::string_view name, size_t n) {
    // Both positions must lie inside their texts. Near the end of the name substr returns fewer
    // bytes, which then compare unequal.
    size_t length = characterLength(pattern, p);
    return pattern.substr(p, length) == name.substr(n, length);
}

}  // namespace

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    // An estimate, not a limit: the accented letters take two bytes, the box-drawing characters
    // three, and the string grows if needed.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // Where char is signed, a high byte would be negative and index outside the table. Byte
        // 0x81 becomes index 1, U+00FC, and is written as C3 BC.
        auto b = static_cast<uint8_t>(ch);
        nameenc::appendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kCp437High[b - 0x80]});
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    return nameenc::isValidUtf8(text);
}

std::string decodeEntryName(const ZipEntry& entry) {
    // The flag is not believed on its own: a flagged name with invalid UTF-8 goes on to the
    // Unicode field and, failing that, to IBM437.
    if (entry.utf8Name() && isValidUtf8(entry.rawName)) {
        return entry.rawName;
    }
    if (entry.unicodeName && isValidUtf8(*entry.unicodeName)) {
        return *entry.unicodeName;
    }
    return decodeComment(entry.rawName);
}

// IBM437 text whose high bytes happen to form UTF-8 is taken as UTF-8: C3 BC becomes U+00FC, not
// U+251C U+255D.
std::string decodeComment(std::string_view raw) {
    return isValidUtf8(raw) ? std::string(raw) : cp437ToUtf8(raw);
}

nameenc::EncodingChoice chooseNameEncoding(const ZipDirectory& directory,
                                           nameenc::NameEncoding setting) {
    std::vector<nameenc::NameSample> samples;
    // With a forced encoding the entries are not walked, and chooseEncoding gets an empty sample
    // list.
    if (setting == nameenc::NameEncoding::Auto) {
        for (const ZipEntry& e : directory.entries) {
            if (nameenc::needsGuess(e.rawName, e.utf8Name(), e.unicodeName.has_value())) {
                samples.push_back({e.rawName, e.localName});
            }
        }
    }
    return nameenc::chooseEncoding(setting, samples);
}

std::string decodeEntryName(const ZipEntry& entry, nameenc::NameDecoder& decoder) {
    return decoder.decode(entry.rawName, entry.utf8Name(), entry.unicodeName);
}

std::string nameEncodingNote(const nameenc::EncodingChoice& choice) {
    return "Kodierung der Namen: " + std::string(nameenc::encodingName(choice.encoding)) + " (" +
           std::string(nameenc::confidenceWord(choice.confidence)) + ")";
}

bool backslashSeparates(const ZipEntry& entry) {
    switch (static_cast<HostSystem>(entry.hostSystem)) {
        case HostSystem::MsDos:
        case HostSystem::OS2:
        case HostSystem::Ntfs:
        case HostSystem::Vfat:
            break;
        default:
            return false;
    }
    for (char c : entry.rawName) {
        // In double-byte code pages such as Shift-JIS the byte 0x5C can be the second half of a
        // character, so splitting a non-ASCII name there could tear it apart. A '/' shows that the
        // name already has its separator.
        if (c == '/' || static_cast<uint8_t>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Check `problem` before using `parts`: a refusal returns at once and leaves the components
// gathered so far, so "a/../b" comes back with "a" in `parts`.
SafeName makeSafeName(std::string_view utf8Name, bool backslashIsSeparator) {
    SafeName result;
    std::string name(utf8Name);
    // A C system call would stop at the NUL and see a shorter name than the one checked here.
    if (name.find('\0') != std::string::npos) {
        result.problem = "der Name enthält ein NUL-Byte";
        return result;
    }
    // Conversion comes before the checks below, so "\x" is refused as absolute and "a\..\b" for
    // its "..". In the other branch a harmless backslash stays part of its component: "a\b" is one
    // file name.
    if (backslashIsSeparator) {
        for (char& c : name) {
            if (c == '\\') {
                c = '/';
            }
        }
    } else if (std::string problem = backslashProblem(name); !problem.empty()) {
        result.problem = problem;
        return result;
    }
    if (!name.empty() && name.front() == '/') {
        result.problem = "absoluter Name";
        return result;
    }
    for (std::string_view part : split(name, '/')) {
        // "a//./b/" becomes "a", "b", so the trailing slash of a folder entry leaves no component.
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            result.problem = "der Name steigt mit '..' aus dem Zielordner";
            return result;
        }
        // `parts` is still empty after skipped components, so "./C:x" is refused too, while
        // "a/C:x" passes.
        if (result.parts.empty() && isDriveLetter(part)) {
            result.problem = "der Name beginnt mit einem Laufwerksbuchstaben";
            return result;
        }
        // Cleaning after the split is sound because each control byte becomes one '_': a component
        // cannot turn empty, "." or "..". Different names can become equal, though: "a" followed
        // by byte 1 or byte 2 gives "a_" both times.
        std::string clean = printable(part);
        result.changed = result.changed || clean != part;
        result.parts.push_back(std::move(clean));
    }
    if (result.parts.empty()) {
        result.problem = "der Name ist leer";
    }
    return result;
}

// `linkDepth` is the number of folders between the extraction folder and the link. For "a/b/link"
// it is 2, so "../../x" is accepted and "../../../x" is not.
bool linkTargetStaysInside(std::string_view target, size_t linkDepth) {
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos ||
        !backslashProblem(target).empty()) {
        return false;
    }
    size_t ups = 0;
    bool descended = false;
    for (std::string_view part : split(target, '/')) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // After a descent a '..' would climb through whatever that
            // component is, possibly another link; only leading ones count.
            if (descended) {
                return false;
            }
            ++ups;
        } else {
            // Tested on the first component that is not "..", so "../C:x" is refused as well.
            if (!descended && isDriveLetter(part)) {
                return false;
            }
            descended = true;
        }
    }
    // Equality is allowed: the target then starts at the extraction folder itself.
    return ups <= linkDepth;
}

// Remembers just the latest '*' and goes back to it on a mismatch, without recursion. "*ab" on
// "aab": the star takes nothing, 'a' matches, 'b' fails against the second 'a'; the star then
// takes one 'a' and "ab" matches the rest. A pattern has no escape for '*' or '?'.
bool matchPattern(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star starts out matching nothing; `starN` marks where its run ends so far.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && sameCharacterAt(pattern, p, name, n)) {
            size_t length = characterLength(pattern, p);
            p += length;
            n += length;
        } else if (starP != std::string_view::npos) {
            // A mismatch, or a pattern used up before the name: the last '*'
            // takes one more character and the rest is tried again.
            p = starP + 1;
            // Advancing by whole characters keeps the retry from starting inside a UTF-8 sequence,
            // where '?' would count a fragment.
            starN += characterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern must be stars: "a**" matches "a", "a?"
    // does not.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Works byte by byte, yet leaves multi-byte UTF-8 intact, since all its bytes are 0x80 or above.
// "a\r\nb" becomes "a\nb" with `keepLineBreaks` and "a__b" without.
std::string printable(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<uint8_t>(c);
        if (keepLineBreaks && (c == '\n' || c == '\t')) {
            out += c;
        } else if (keepLineBreaks && c == '\r') {
            continue;
        } else if (b < 0x20 || b == 0x7F) {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace unpacker
