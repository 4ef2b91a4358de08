// Entry selection by patterns and the junk rule: see entry_filter.h.
#include "engine/entry_filter.h"

#include <algorithm>
#include <string>

#include "engine/job_settings.h"
#include "engine/names.h"

namespace unpacker {
namespace {

// Decides from the stored path and the job's settings whether an entry is taken. Include patterns,
// if there are some, must match first; an exclude pattern or, on request, the junk rule can then
// still reject the entry. The junk rule walks the path folder by folder, because one folder name
// counts at every level while the file names count only in the last part.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds only ASCII letters, so the result does not depend on the locale.
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool isJunkName(std::string_view name, bool last) {
    if (name == "__MACOSX") {
        return true;  // the folder itself and everything in it
    }
    if (!last) {
        return false;
    }
    // The length test keeps a bare "._" from counting as junk.
    return (name.size() > 2 && name.substr(0, 2) == "._") || name == ".DS_Store" ||
           equalsIgnoringCase(name, "Thumbs.db") || equalsIgnoringCase(name, "desktop.ini");
}

bool matchesAny(const std::vector<std::string>& patterns, std::string_view path) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matchPattern(pattern, path); });
}

}  // namespace

bool isJunkPath(std::string_view path) {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);  // a folder entry
    }
    size_t start = 0;
    // The last part sets start to size + 1, which ends the loop; an empty path is tested once as
    // an empty name.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        bool last = end == std::string_view::npos;
        if (last) {
            end = path.size();
        }
        if (isJunkName(path.substr(start, end - start), last)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool entrySelected(std::string_view path, const JobSettings& settings) {
    // No includes means everything passes, hence the test for empty; an empty exclude list simply
    // matches nothing.
    if (!settings.patterns.empty() && !matchesAny(settings.patterns, path)) {
        return false;
    }
    if (matchesAny(settings.excludes, path)) {
        return false;
    }
    return !(settings.skipJunk && isJunkPath(path));
}

}  // namespace unpacker
