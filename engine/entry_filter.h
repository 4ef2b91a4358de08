// Which entries of an archive a job takes: the include patterns (all entries
// when there are none), minus the exclude patterns, minus, on request, the
// files other systems add to archives of their own accord.
#pragma once

#include <string_view>

namespace unpacker {

struct JobSettings;

// Whether `path` (the stored path, '/' between folders) is one of the files
// other systems add: anything in a __MACOSX folder, AppleDouble "._*" files,
// .DS_Store, Thumbs.db and desktop.ini (the last two in any case), in any folder.
bool isJunkPath(std::string_view path);

// Whether the job takes the entry stored as `path`.
bool entrySelected(std::string_view path, const JobSettings& settings);

}  // namespace unpacker
