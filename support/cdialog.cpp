// Folder chooser and folder test: see cdialog.h.
#include "support/cdialog.h"

#include <sys/stat.h>

bool direxists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool selectdir(Toolkit& toolkit, const std::string& title, const std::string& root,
               std::string& path) {
    path.clear();
    std::string chosen;
    // A chooser that claims a confirmation without naming a folder counts as
    // cancelled, so callers never receive an empty path with true.
    if (!toolkit.chooseFolder(title, root, chosen) || chosen.empty())
        return false;
    path = chosen;
    return true;
}
