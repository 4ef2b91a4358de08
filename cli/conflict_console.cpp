// --conflict on the command line: see conflict_console.h.
#include "cli/conflict_console.h"

#include <optional>

#include "cli/printable.h"

namespace {

constexpr const char* kQuestion =
    " existiert. Überschreiben? [j]a, [n]ein, [a]lle, [k]eine, [u]mbenennen: ";

std::optional<ConflictAnswer> answerOf(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos ||
        line.find_first_not_of(" \t\r", first + 1) != std::string::npos)
        return std::nullopt;  // exactly one letter
    switch (line[first]) {
        case 'j':
        case 'J':
            return ConflictAnswer::Overwrite;
        case 'n':
        case 'N':
            return ConflictAnswer::Skip;
        case 'a':
        case 'A':
            return ConflictAnswer::OverwriteAll;
        case 'k':
        case 'K':
            return ConflictAnswer::SkipAll;
        case 'u':
        case 'U':
            return ConflictAnswer::Rename;
        default:
            return std::nullopt;
    }
}

}  // namespace

ConflictAnswer askConflict(std::istream& in, std::ostream& err, const std::string& archive,
                           const std::string& path) {
    for (;;) {
        err << printable(archive, false) << ": " << printable(path, false) << kQuestion
            << std::flush;
        std::string line;
        if (!std::getline(in, line)) {
            err << '\n';
            return ConflictAnswer::SkipAll;
        }
        if (auto answer = answerOf(line))
            return *answer;
    }
}
