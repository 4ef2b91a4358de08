// Questions about files and folders that several steps of the component ask.
#pragma once

#include <string>

#include "platform/volumes/volumes.h"

// True when `path` names a folder (links followed).
bool IsFolder(const std::string& path);

// True when `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// `folder` with exactly one '/' at its end added when it has none.
std::string WithTrailingSlash(std::string folder);

// True for the drives on which the disks of a set are part files that are
// named by number rather than disks that are swapped (fixed and network).
bool HoldsPartFiles(DriveKind kind);
