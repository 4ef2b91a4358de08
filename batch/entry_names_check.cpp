// The invariants of derived entry paths: see entry_names_check.h.
#include "batch/entry_names_check.h"

#include <string>
#include <vector>

#include "batch/done_check.h"
#include "batch/entry_paths.h"
#include "batch/smart_layout.h"

namespace {

// Turns raw bytes into a list of entries and runs it twice, with and without folder names, through
// the path functions. Each entry's components and placed path are checked first, then the smart
// shape of the whole list; the first broken rule ends the check with false.
constexpr std::uint8_t kHostUnix = 3;
// The file type and permissions sit in the upper 16 bits, where isLinkEntry looks for them.
constexpr std::uint32_t kUnixLink = 0120777u << 16;

bool usableComponent(const std::string& part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of("/\\") == std::string::npos;
}

std::vector<ZipDirEntry> entriesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<ZipDirEntry> entries;
    std::string line;
    // Runs one step past the last byte to finish the last line, so "a\nb" gives two entries and
    // empty input gives one with an empty name.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            line += static_cast<char>(data[i]);
            continue;
        }
        ZipDirEntry entry;
        // Only the marker is removed: "/!x" becomes a link named "x", while "//x" keeps the
        // absolute name "/x".
        if (!line.empty() && line.front() == '/') {
            entry.MadeByHost = kHostUnix;
            line.erase(0, 1);
            if (!line.empty() && line.front() == '!') {
                entry.ExternalAttributes = kUnixLink;
                line.erase(0, 1);
            }
        }
        entry.FileName = line;
        entry.UncompressedSize = line.size();
        entries.push_back(entry);
        line.clear();
    }
    return entries;
}

}  // namespace

bool checkEntryNames(const std::uint8_t* data, std::size_t size) {
    const std::vector<ZipDirEntry> entries = entriesOf(data, size);
    for (bool folderNames : {true, false}) {
        for (const ZipDirEntry& entry : entries) {
            const std::vector<std::string> parts = entryParts(entry, folderNames);
            for (const std::string& part : parts)
                if (!usableComponent(part))
                    return false;
            if (!folderNames && parts.size() > 1)
                return false;
            EntryPlacement placement;
            placement.folderNames = folderNames;
            // Naming the entry's own first component makes placedPath take its renaming branch:
            // with folder names "a/b" is placed as "x (2)/b".
            placement.renamedFrom = parts.empty() ? std::string() : parts.front();
            placement.renamedTo = "x (2)";
            const std::string placed = placedPath(entry, placement);
            if (placed.find("//") != std::string::npos || placed.find("..") == 0)
                return false;
        }
        const SmartShape shape = smartShape(entries, folderNames);
        if (shape.single && !usableComponent(shape.top))
            return false;
        if (shape.single && !usableComponent(numberedName(shape.top, 2, shape.isFile)))
            return false;
    }
    return true;
}
