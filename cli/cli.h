// The command line of ravelbox: --batch unpacks a folder of archives without
// a window, --list shows one archive's directory, --help and --version.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Where the command line reads and writes. `terminalIn` answers questions
// and disk requests; null when there is no terminal (they are then answered
// No/Cancel). The progress line is drawn on `err` only when it is a terminal.
struct CliStreams {
    std::istream* terminalIn = nullptr;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    int terminalWidth = 80;
    // The program's name as it was called: in help, usage and error lines.
    std::string program = "ravelbox";
    // "-p -" was answered on the terminal before the arguments were parsed:
    // the run may then ask for further passwords there, per archive.
    bool passwordFromTerminal = false;
};

// Runs the arguments after the program name; returns the exit status:
// 0 success, 1 an archive reported an error, 2 bad usage or a refused
// folder, 130 a run stopped by Ctrl-C.
int runCommandLine(const std::vector<std::string>& args, const CliStreams& streams);

// The program's entry: the process's own streams and terminal. Blanks the
// password argument in `argv` so the process list does not show it.
int runCommandLine(int argc, char** argv);
