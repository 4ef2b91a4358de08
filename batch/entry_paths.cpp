// Entry paths as the engine writes them: see entry_paths.h.
#include "batch/entry_paths.h"

#include <sys/stat.h>

namespace {

// Derives an entry's path and kind from its record alone, without touching the disk. entryParts
// splits and cleans the name or refuses it by returning nothing, and joinedParts turns the
// components back into a relative path. The kind tests read the name's end and the attributes.
constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint32_t kDosFolderBit = 0x10;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// "C:" and the like: a drive letter, which the engine refuses at the front.
bool startsWithDrive(const std::string& part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The engine writes control characters of a name as '_'.
std::string withoutControls(std::string part) {
    for (char& c : part) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    return part;
}

// Holds a file mode only for entries of a Unix host, so callers test MadeByHost first.
std::uint32_t unixMode(const ZipDirEntry& entry) {
    return entry.ExternalAttributes >> 16;
}

}  // namespace

std::vector<std::string> entryParts(const ZipDirEntry& entry, bool folderNames) {
    std::vector<std::string> parts;
    const std::string& name = entry.FileName;
    if (name.empty() || isSeparator(name.front()) || name.find('\0') != std::string::npos)
        return parts;  // absolute or cut short: the engine refuses it
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string part = name.substr(start, end - start);
        // Tested before folders are dropped, so "a/../b" is refused even when only "b" would
        // remain.
        if (part == "..")
            return {};
        // Applies until a component is kept: "./C:/a" is refused too, "a/C:" is not.
        if (parts.empty() && startsWithDrive(part))
            return {};
        if (!part.empty() && part != ".")
            parts.push_back(withoutControls(part));
        start = end + 1;
    }
    if (!folderNames && parts.size() > 1)
        parts.erase(parts.begin(), parts.end() - 1);
    return parts;
}

std::string joinedParts(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) {
        if (!path.empty())
            path += '/';
        path += part;
    }
    return path;
}

bool isFolderEntry(const ZipDirEntry& entry) {
    if (!entry.FileName.empty() && isSeparator(entry.FileName.back()))
        return true;
    if (entry.MadeByHost == kHostUnix && S_ISDIR(unixMode(entry)))
        return true;
    // The size test keeps an entry that carries data a file, even with the folder bit set.
    return (entry.ExternalAttributes & kDosFolderBit) != 0 && entry.UncompressedSize == 0;
}

bool isLinkEntry(const ZipDirEntry& entry) {
    return entry.MadeByHost == kHostUnix && S_ISLNK(unixMode(entry));
}

std::string numberedName(const std::string& name, int number, bool isFile) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    // The last dot counts: "a.tar.gz" becomes "a.tar (2).gz", while a folder "v1.2" becomes "v1.2
    // (2)".
    const std::size_t dot = isFile ? name.rfind('.') : std::string::npos;
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}
