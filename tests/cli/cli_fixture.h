// Shared helpers of the command-line tests: an in-process run of the command
// line with captured streams, and shell calls that make test archives.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/fakes/temp_folder.h"

// The result of one in-process run of the command line.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& args, std::istream* terminal = nullptr,
                     bool errIsTerminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    CliStreams streams{terminal, out, err, errIsTerminal, 80};
    CliRun run;
    run.status = runCommandLine(args, streams);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Runs a shell command line; true when it exited with status 0.
inline bool shell(const std::string& command) {
    return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// Quotes `text` for the shell.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
