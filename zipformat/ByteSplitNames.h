// Names of a byte-split archive: one archive cut into consecutive pieces
// name.zip.001, name.zip.002, ... (or name.001, name.002, ...), which read
// one after the other give the archive's bytes. Header-only, so the archive
// component and the engine follow the same rule without linking each other.
#pragma once

#include <cstdio>
#include <string>

namespace zipformat {

// The highest piece number the three-digit names can hold.
inline constexpr int kLastByteSplitPart = 999;

// Whether `path` names the first piece of a byte-split set: its file name
// ends in ".001" after at least one other character.
inline bool isFirstByteSplitPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.size() >= nameStart + 5 && path.compare(path.size() - 4, 4, ".001") == 0;
}

// The name of piece `number` (1-based, up to kLastByteSplitPart) of the set
// whose first piece is `first`.
inline std::string byteSplitPartName(const std::string& first, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return first.substr(0, first.size() - 3) + digits;
}

}  // namespace zipformat
