// The maker's common-files and shared folders from the machine-wide settings:
// see cfile.h. Kept apart from the other path helpers because it needs the
// settings store, which the command line does without.
#include <string>

#include "support/cfile.h"
#include "support/csetting.h"

namespace {

// The library folder below /usr/local, not share/: the shared folder holds the
// maker's shared libraries, and those are machine-dependent files.
const char* const kSystemCommonFiles = "/usr/local/lib";
const char* const kSharedFolderName = "QMS Shared";

// A configured folder is used only when it is absolute: a relative one would
// make the shared folder, where a library is loaded from, depend on the
// current folder.
bool isabsolutefolder(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string makercommonfiles(SettingsStore& store) {
    if (!openmakerkey(store, "Paths", "", KeyMode::OpenExisting))
        return std::string();
    return store.readText("QMCommonFiles");
}

std::string systemcommonfiles(SettingsStore& store) {
    store.setRoot(SettingsRoot::MachineWide);
    if (!store.openKey("/Software/Microsoft/Windows/CurrentVersion", KeyMode::OpenExisting)) {
        return std::string();
    }
    return store.readText("CommonFilesDir");
}

}  // namespace

std::string commonfilesdir() {
    SettingsStore store;
    std::string maker = makercommonfiles(store);
    if (isabsolutefolder(maker))
        return maker;
    std::string system = systemcommonfiles(store);
    if (isabsolutefolder(system))
        return system;
    return kSystemCommonFiles;
}

std::string shareddir() {
    std::string common = commonfilesdir();
    return trailingbackslash(common, true) + kSharedFolderName;
}
