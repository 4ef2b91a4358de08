// --conflict on the command line: see conflict_console.h.
#include "cli/conflict_console.h"

#include <poll.h>

#include <iostream>
#include <optional>

#include "cli/cli_texts.h"
#include "cli/interrupt.h"
#include "cli/printable.h"

namespace {

std::optional<ConflictAnswer> answerOf(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos ||
        line.find_first_not_of(" \t\r", first + 1) != std::string::npos)
        return std::nullopt;  // exactly one letter
    switch (line[first]) {
        case 'j':
        case 'J':
        case 'y':  // the English question's letters: yes, ...
        case 'Y':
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
        case 'r':  // ... and rename; n, a, k are the same in both
        case 'R':
            return ConflictAnswer::Rename;
        default:
            return std::nullopt;
    }
}

// Waits for a line on standard input while watching for Ctrl-C and the
// terminating signals: one that arrives just before the read would otherwise
// leave the question waiting for input that never comes.
bool inputArrives(std::istream& in, int interruptsBefore) {
    if (&in != &std::cin)
        return true;  // a test's stream: always ready
    for (;;) {
        if (interruptCount() != interruptsBefore || terminatingSignal() != 0)
            return false;
        pollfd wait{0, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0)
            return true;
    }
}

}  // namespace

ConflictAnswer askConflict(std::istream& in, std::ostream& err, const std::string& archive,
                           const std::string& path) {
    const int interruptsBefore = interruptCount();
    for (;;) {
        err << printable(archive, false) << ": " << printable(path, false)
            << clitext::kConflictQuestion << std::flush;
        std::string line;
        if (!inputArrives(in, interruptsBefore) || !std::getline(in, line)) {
            err << '\n';
            return ConflictAnswer::SkipAll;
        }
        if (auto answer = answerOf(line))
            return *answer;
    }
}
