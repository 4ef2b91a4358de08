// What one batch run is asked to do: where the archives are, where they go,
// and the options every archive of the run is unpacked with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoding/name_encoding.h"

// Where each archive is unpacked: into the base folder itself, into a folder
// of its own (named after the archive) below it, or into a folder of its own
// only when it does not bring one single folder or file of its own.
enum class TargetLayout { Base, PerArchive, Smart };

// What happens to a file that exists already where an entry is written.
enum class ConflictPolicy {
    Skip,            // keep the existing file ("behalten")
    Overwrite,       // replace it
    Rename,          // write the entry as "name (2).ext"
    RenameExisting,  // move the existing file aside to "name (2).ext" first
    Newer,           // replace it only when the entry's time is newer
    Ask              // ask the observer for each file
};

// What is done with an archive (all its parts) once it unpacked cleanly.
enum class AfterSuccess { Keep, Trash, Delete };

struct BatchSettings {
    std::string sourceFolder;  // absolute; the items' names are relative to it
    std::string baseFolder;    // absolute
    TargetLayout layout = TargetLayout::PerArchive;
    bool folderNames = true;  // use the folder names stored in the archives
    ConflictPolicy conflict = ConflictPolicy::Skip;
    nameenc::NameEncoding nameEncoding = nameenc::NameEncoding::Auto;

    // Passwords tried in this order for an encrypted archive (given on the
    // command line, then each line of a password file); the one that last
    // worked in the run is tried before them (PasswordFinder).
    std::vector<std::string> passwords;
    bool askPassword = false;  // ask the observer when none of them opens it

    bool testOnly = false;  // decode and check every entry, write nothing
    bool skipDone = false;  // skip archives whose target holds every entry already
    AfterSuccess afterSuccess = AfterSuccess::Keep;
    int nestedDepth = 0;            // unpack .zip entries written by the run, this deep
    std::uint64_t nestedLimit = 0;  // bytes nested archives may add; 0: 10 x the outer one
    bool skipJunk = false;          // leave out __MACOSX/, ._*, .DS_Store, Thumbs.db, desktop.ini
    std::vector<std::string> includePatterns;  // '*' and '?'; empty: every entry
    std::vector<std::string> excludePatterns;
};
