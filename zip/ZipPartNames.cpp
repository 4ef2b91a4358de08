// Names of the part files of a multi-disk set on a fixed or network drive:
// numbered parts (backup001.zip, backup002.zip, ...) and the split parts that
// today's tools write (name.z01, name.z02, ..., name.zip for the last disk).
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "zip/ZipArch.h"

namespace {

struct NameParts {
    std::string stem;       // everything before the extension's dot
    std::string extension;  // without the dot; empty when there is none
};

NameParts SplitName(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsZipExtension(const std::string& extension) {
    return extension.size() == 3 && std::tolower(static_cast<unsigned char>(extension[0])) == 'z' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'i' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'p';
}

// "z01", "Z12", "z100": the extension of a split part before the last one.
bool IsSplitExtension(const std::string& extension) {
    return extension.size() >= 3 && extension.size() <= 6 &&
           (extension[0] == 'z' || extension[0] == 'Z') && AllDigits(extension.substr(1));
}

bool UpperCaseExtension(const std::string& extension) {
    return !extension.empty() && extension[0] == 'Z';
}

std::string SplitPartName(const NameParts& parts, std::int32_t disk, std::int32_t lastDisk) {
    const bool upper = UpperCaseExtension(parts.extension);
    if (disk == lastDisk)
        return parts.stem + (upper ? ".ZIP" : ".zip");
    char number[16];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(disk + 1));
    return parts.stem + (upper ? ".Z" : ".z") + number;
}

}  // namespace

bool TZipArchiver::SplitPartNaming(const std::string& name) {
    const NameParts parts = SplitName(name);
    if (IsSplitExtension(parts.extension))
        return true;
    if (!IsZipExtension(parts.extension))
        return false;
    // A name.zip is the last split part when name.z01 is there and no
    // numbered first part is. A stem ending in 001 (photos2001.zip) names
    // itself as "first numbered part": that is no numbered set.
    const bool upper = UpperCaseExtension(parts.extension);
    const std::string numberedFirst = PartFileName(name, 0);
    return volumes_.fileExists(parts.stem + (upper ? ".Z01" : ".z01")) &&
           (numberedFirst == name || !volumes_.fileExists(numberedFirst));
}

std::string TZipArchiver::PartFileFor(const std::string& name, std::int32_t disk) {
    if (SplitPartNaming(name))
        return SplitPartName(SplitName(name), disk, lastDisk_);
    return PartFileName(name, disk);
}

std::int32_t TZipArchiver::PartNumberOf(const std::string& name) {
    const NameParts parts = SplitName(name);
    if (IsSplitExtension(parts.extension))
        return static_cast<std::int32_t>(std::stol(parts.extension.substr(1)));
    const std::size_t slash = parts.stem.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (parts.stem.size() - nameStart < 3)
        return 0;
    const std::string digits = parts.stem.substr(parts.stem.size() - 3);
    return AllDigits(digits) ? static_cast<std::int32_t>(std::stol(digits)) : 0;
}
