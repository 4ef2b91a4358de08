// The folder chooser as one call, and the test whether a folder exists.
#pragma once

#include <string>

#include "platform/toolkit.h"

// True when `path` names an existing folder (a link to one included), also
// when given with a trailing "/"; false for files, missing paths and the
// empty text.
bool direxists(const std::string& path);

// Shows the toolkit's modal folder chooser with `title`, opened at `root`.
// True and the chosen folder's full path in `path` when the user confirmed
// one; otherwise false and `path` empty.
bool selectdir(Toolkit& toolkit, const std::string& title, const std::string& root,
               std::string& path);
