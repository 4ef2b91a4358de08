// The archive file as the component opens it: a plain file, or the pieces of
// a byte-split set (name.zip.001, name.zip.002, ...) presented as one file,
// so the end record is found in the last piece and the directory is read
// across piece boundaries without joining the pieces on disk.
#pragma once

#include <memory>
#include <string>

#include "platform/volumes/volumes.h"

// Opens `name` through `volumes`; for the first piece of a byte-split set,
// every following piece while the next is there. Null when a piece cannot
// be opened.
std::unique_ptr<VolumeFile> OpenArchiveFile(VolumeSystem& volumes, const std::string& name);
