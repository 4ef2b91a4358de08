// Listing the archives of a batch and folding sets: see archive_set.h.
#include "batch/archive_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <iterator>
#include <optional>
#include <set>

#include "batch/end_record_disk.h"
#include "support/cfile.h"
#include "zipformat/ByteSplitNames.h"

namespace {

bool EndsWithZip(const std::string& name) {
    static const std::string kExt = ".zip";
    if (name.size() < kExt.size())
        return false;
    return std::equal(kExt.rbegin(), kExt.rend(), name.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

bool EndsInThreeDigits(const std::string& stem) {
    const std::string name = FileNamePart(stem);
    return name.size() >= 3 &&
           std::all_of(name.end() - 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbered part of disk `disk` (0-based) of the set whose last part is
// `name`: its last three stem digits replaced, as the component names them.
std::string NumberedPart(const std::string& name, int disk) {
    const std::string stem = WithoutExtension(name);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", disk + 1);
    return stem.substr(0, stem.size() - 3) + digits + name.substr(stem.size());
}

std::string SplitPart(const std::string& name, int disk) {
    const std::string stem = WithoutExtension(name);
    const bool upper = name.size() >= 3 && name[name.size() - 3] == 'Z';
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", disk + 1);
    return stem + (upper ? ".Z" : ".z") + digits;
}

// Split naming wins when name.z01 is there, unless a numbered first part
// other than the archive itself is there too (photos2001.zip with
// photos2001.z01 is a split set, not numbered part 1).
bool UsesSplitNames(const std::string& full) {
    const bool upper = full.size() >= 3 && full[full.size() - 3] == 'Z';
    if (!Exists(WithoutExtension(full) + (upper ? ".Z01" : ".z01")))
        return false;
    if (!EndsInThreeDigits(WithoutExtension(full)))
        return true;
    const std::string numberedFirst = NumberedPart(full, 0);
    return numberedFirst == full || !Exists(numberedFirst);
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.rbegin(), ending.rend(), name.rbegin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Whether the file begins like a ZIP archive: a local header, or the marker
// some tools put before the first one.
bool StartsLikeZip(const std::string& path) {
    unsigned char head[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 7 && head[3] == 8) ||
            (head[2] == 0x30 && head[3] == 0x30));
}

// A first piece the batch takes: name.zip.001 always, name.001 when it
// begins like a ZIP archive (name.001 of other kinds is left alone).
bool IsZipFirstPiece(const std::string& folder, const std::string& name) {
    if (!zipformat::isFirstByteSplitPart(name))
        return false;
    return EndsWithIgnoringCase(name, ".zip.001") || StartsLikeZip(folder + name);
}

// The item of a byte-split set whose first piece is `name`: the pieces up to
// the highest number there, the first gap among them named as missing.
BatchItem ByteSplitItem(const std::string& folder, const std::string& name) {
    BatchItem item;
    item.name = name;
    int last = 1;
    for (int number = 2; number <= zipformat::kLastByteSplitPart; ++number)
        if (Exists(folder + zipformat::byteSplitPartName(name, number)))
            last = number;
    for (int number = 1; number <= last; ++number) {
        item.parts.push_back(zipformat::byteSplitPartName(name, number));
        if (item.missingPart.empty() && !Exists(folder + item.parts.back()))
            item.missingPart = item.parts.back();
    }
    item.folderStem = WithoutExtension(FileNamePart(name));
    if (EndsWithIgnoringCase(item.folderStem, ".zip"))
        item.folderStem = WithoutExtension(item.folderStem);
    return item;
}

}  // namespace

BatchItem batchItemFor(const std::string& sourceFolder, const std::string& name) {
    BatchItem item;
    item.name = name;
    item.folderStem = WithoutExtension(FileNamePart(name));
    const std::string folder = trailingbackslash(sourceFolder, true);
    if (IsZipFirstPiece(folder, name))
        return ByteSplitItem(folder, name);
    const std::optional<std::uint32_t> disk = EndRecordDiskOfFile(folder + name);
    const int lastDisk = disk && *disk < 1000 ? static_cast<int>(*disk) : 0;
    const bool split = lastDisk > 0 && UsesSplitNames(folder + name);
    const bool numbered = lastDisk > 0 && !split && EndsInThreeDigits(WithoutExtension(name));
    for (int part = 0; part < lastDisk && (split || numbered); ++part) {
        const std::string partName = split ? SplitPart(name, part) : NumberedPart(name, part);
        item.parts.push_back(partName);
        if (item.missingPart.empty() && !Exists(folder + partName))
            item.missingPart = partName;
    }
    item.parts.push_back(name);
    if (numbered && item.folderStem.size() > 3)
        item.folderStem.resize(item.folderStem.size() - 3);
    return item;
}

std::vector<BatchItem> listBatchItems(const std::string& sourceFolder, bool recurse) {
    std::deque<std::string> found;
    findfiles(sourceFolder, "*.zip", found, true, recurse);
    std::vector<std::string> names;
    std::copy_if(found.begin(), found.end(), std::back_inserter(names), EndsWithZip);
    std::deque<std::string> firstPieces;
    findfiles(sourceFolder, "*.001", firstPieces, true, recurse);
    const std::string folder = trailingbackslash(sourceFolder, true);
    std::copy_if(firstPieces.begin(), firstPieces.end(), std::back_inserter(names),
                 [&](const std::string& name) { return IsZipFirstPiece(folder, name); });

    std::vector<BatchItem> items;
    std::set<std::string> partsOfSets;
    for (const std::string& name : names) {
        items.push_back(batchItemFor(sourceFolder, name));
        for (const std::string& part : items.back().parts)
            if (part != items.back().name)
                partsOfSets.insert(part);
    }
    std::erase_if(items, [&](const BatchItem& item) { return partsOfSets.count(item.name) != 0; });
    return items;
}
