// Moving a file to the user's trash in the freedesktop.org trash layout, so
// that a deletion can be undone.
#pragma once

#include <string>

// Moves `path` into $XDG_DATA_HOME/Trash/files (default ~/.local/share) and
// writes its .trashinfo record into Trash/info. False, with the file left
// where it was, when it cannot be moved.
bool MoveToTrash(const std::string& path);
