// Path shortening for labels: see shortenpath.h.
#include "app/shortenpath.h"

#include <vector>

namespace {

const char kEllipsis[] = ".../";

// Splits "a/b/c" into {"a", "b", "c"}; a leading "/" becomes the root part.
std::vector<std::string> splitFields(const std::string& rest) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type slash = rest.find('/', start);
        if (slash == std::string::npos) {
            fields.push_back(rest.substr(start));
            return fields;
        }
        fields.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
}

std::string joinFrom(const std::vector<std::string>& fields, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < fields.size(); ++i) {
        if (i > first)
            joined += '/';
        joined += fields[i];
    }
    return joined;
}

}  // namespace

std::string shortenpath(const std::string& path, const TextMeasure& measure, int width) {
    if (measure.textWidth(path) <= width)
        return path;
    const bool absolute = !path.empty() && path.front() == '/';
    const std::string root = absolute ? "/" : "";
    const std::vector<std::string> fields = splitFields(absolute ? path.substr(1) : path);
    // fields.back() is the file name; everything before it is a folder.
    for (std::size_t dropped = 1; dropped < fields.size(); ++dropped) {
        std::string candidate = root + kEllipsis + joinFrom(fields, dropped);
        if (measure.textWidth(candidate) <= width)
            return candidate;
    }
    return fields.back();
}
