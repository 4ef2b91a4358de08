// Shared helpers of the command-line tests: a temporary folder that is
// removed with its contents, file writing, and an in-process run of the
// command line with captured streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/ravelbox-cli-XXXXXX";
        if (mkdtemp(templ.data()) != nullptr)
            path_ = templ;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    std::string file(const std::string& relative, const std::string& content = "x") const {
        std::string full = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string folder(const std::string& relative) const {
        std::string full = *this / relative;
        std::filesystem::create_directories(full);
        return full;
    }

  private:
    std::string path_;
};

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
