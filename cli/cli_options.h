// The command line's arguments: what the user asked for (batch, listing,
// help, version) and the batch options, parsed from the argument list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_settings.h"
#include "encoding/name_encoding.h"

enum class CliMode { Help, Version, Batch, List };

struct CliOptions {
    CliMode mode = CliMode::Help;
    // --batch: the folders (their *.zip) and archive files, in the order
    // given; `source` is the first of them.
    std::vector<std::string> sources;
    std::string source;
    std::string archive;  // --list: the archive to show
    std::string dest;     // the base folder; empty means the source folder
    bool recurse = false;
    TargetLayout layout = TargetLayout::PerArchive;
    bool folderNames = true;
    // --conflict (--overwrite is --conflict overwrite): existing files.
    ConflictPolicy conflict = ConflictPolicy::Skip;
    bool passwordGiven = false;
    std::string password;      // "-" asks for it on the terminal
    std::string passwordFile;  // --password-file: one password per line
    bool askPassword = false;  // --ask-password: ask per archive on the terminal
    bool quiet = false;
    std::string reportFile;  // --report: where the run's report is written
    // --encoding: how names without the UTF-8 flag are read (batch and list).
    nameenc::NameEncoding nameEncoding = nameenc::NameEncoding::Auto;
    // --memory-limit: MiB the engine may use for one job; 0 keeps its default.
    std::uint64_t memoryLimitMiB = 0;
    bool json = false;      // --json: machine-readable output on stdout
    bool dryRun = false;    // --dry-run: show where each archive would land, write nothing
    bool testOnly = false;  // --test: decode and check every archive, write nothing
    bool skipDone = false;  // --skip-done: leave out archives unpacked already
    AfterSuccess afterSuccess = AfterSuccess::Keep;  // --trash-after, --delete-after
    int nestedDepth = 0;                             // --nested N
    std::uint64_t nestedLimit = 0;                   // --nested-limit BYTES; 0: 10 x the archive
    bool skipJunk = false;                           // --skip-junk
    std::vector<std::string> includePatterns;        // --include, repeatable
    std::vector<std::string> excludePatterns;        // --exclude, repeatable
};

// The outcome of parsing: the options, or the German text of the first
// mistake found (the usage is then wrong and nothing runs).
struct CliParse {
    CliOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name with the usual conventions:
// grouped short options (-rq), "--opt=value" and "--opt value", "--" ending
// the options, operands anywhere. --help and --version win over everything
// after the first mistake; without any argument the result is the help page.
CliParse parseCommandLine(const std::vector<std::string>& args);

// Where the password stands: the argument and the offset of its value in it
// ("-p PW": the next argument at 0; "--password=PW": 11; "-qpPW": 3).
struct PasswordArgument {
    int index = -1;  // -1: no password argument
    std::size_t offset = 0;
};
PasswordArgument findPasswordArgument(const std::vector<std::string>& args);

// Index of the argument that holds the password, or -1; the program blanks
// that argument so the process list does not show it for the whole run.
int passwordArgumentIndex(const std::vector<std::string>& args);
