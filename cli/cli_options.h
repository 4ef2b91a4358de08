// The command line's arguments: what the user asked for (batch, listing,
// help, version) and the batch options, parsed from the argument list.
#pragma once

#include <string>
#include <vector>

#include "batch/batch_settings.h"
#include "encoding/name_encoding.h"

enum class CliMode { Help, Version, Batch, List };

struct CliOptions {
    CliMode mode = CliMode::Help;
    std::string source;   // --batch: the folder searched for archives
    std::string archive;  // --list: the archive to show
    std::string dest;     // the base folder; empty means the source folder
    bool recurse = false;
    TargetLayout layout = TargetLayout::PerArchive;
    bool folderNames = true;
    bool overwrite = false;
    bool passwordGiven = false;
    std::string password;  // "-" asks for it on the terminal
    bool quiet = false;
    std::string reportFile;  // --report: where the run's report is written
    // --encoding: how names without the UTF-8 flag are read (batch and list).
    nameenc::NameEncoding nameEncoding = nameenc::NameEncoding::Auto;
};

// The outcome of parsing: the options, or the German text of the first
// mistake found (the usage is then wrong and nothing runs).
struct CliParse {
    CliOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. --help and --version win over
// everything else; without any argument the result is the help page.
CliParse parseCommandLine(const std::vector<std::string>& args);

// Index of the argument that holds the password, or -1; the program blanks
// that argument so the process list does not show it for the whole run.
int passwordArgumentIndex(const std::vector<std::string>& args);
