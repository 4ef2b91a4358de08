// Moving a file to the user's trash in the freedesktop.org trash layout, so
// that a deletion can be undone.
#pragma once

#include <string>

// Moves `path` into $XDG_DATA_HOME/Trash/files (default ~/.local/share) and
// writes its .trashinfo record into Trash/info; a file on another file
// system goes to that file system's own trash, "$topdir/.Trash/$uid" when
// the top folder has a shared sticky ".Trash", else "$topdir/.Trash-$uid".
// False, with the file left where it was, when it cannot be moved.
bool MoveToTrash(const std::string& path);
