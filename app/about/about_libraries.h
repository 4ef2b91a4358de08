// What the about box lists: the libraries Ravelbox works with, each with its
// version and licence. The unzip engine names its own (GetUnpackerLibraries);
// it is looked for beside the about library, beside the program and in the
// installed program's private library folder, as the archive component
// looks for it.
#pragma once

#include <string>
#include <vector>

struct UsedLibrary {
    std::string name;     // "zstd"
    std::string version;  // "1.5.4"
    std::string licence;  // "BSD-3-Clause"
};

// Qt first, then the engine's libraries; only Qt when no engine is found.
std::vector<UsedLibrary> usedLibraries();

// The engine's line "ISA-L 2.30.0, bzip2 1.0.8, ..." as libraries with their
// licences (an unknown name gets none).
std::vector<UsedLibrary> parseEngineLibraries(const std::string& line);
