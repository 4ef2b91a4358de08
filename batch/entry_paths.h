// Where the engine puts an entry of an archive, as the batch core needs it to
// predict a run: the path components below the target folder, and whether an
// entry is a folder or a symbolic link.
#pragma once

#include <string>
#include <vector>

#include "zip/ZipRecords.h"

// The components of the entry's path below the target: the name split at
// the separators ('\' as the component gives them, and '/'), empty and "."
// components dropped; with `folderNames` off only the last one (the engine
// then writes every file straight into the target); control characters
// become '_' as the engine writes them. Empty for a name that
// leaves no component ("./"), and for the names the engine refuses: one
// beginning with a separator or a drive letter, or with a ".." component.
std::vector<std::string> entryParts(const ZipDirEntry& entry, bool folderNames);

// The components joined with '/'.
std::string joinedParts(const std::vector<std::string>& parts);

// A folder entry: its name ends in a separator or its attributes say so.
bool isFolderEntry(const ZipDirEntry& entry);

// A symbolic link stored by a Unix host.
bool isLinkEntry(const ZipDirEntry& entry);

// "bericht (2).txt" for a file (the number before the last extension, not
// for a leading dot), "projekt (2)" for a folder.
std::string numberedName(const std::string& name, int number, bool isFile);
