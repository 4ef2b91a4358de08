// What one batch run is asked to do: where the archives are, where they go,
// and the options every archive of the run is unpacked with.
#pragma once

#include <string>

// Where each archive is unpacked: into the base folder itself, or into a
// folder of its own (named after the archive) below it.
enum class TargetLayout { Base, PerArchive };

struct BatchSettings {
    std::string sourceFolder;  // absolute; the items' names are relative to it
    std::string baseFolder;    // absolute
    TargetLayout layout = TargetLayout::PerArchive;
    bool folderNames = true;  // use the folder names stored in the archives
    bool overwrite = false;   // replace files that exist already
    std::string password;
};
