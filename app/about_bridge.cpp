// The dlopen bridge to the about-box library: see about_bridge.h.
#include "app/about_bridge.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/install_layout.h"

AboutBridge::AboutBridge(std::string sharedDir, std::string programDir, void* application)
    : sharedDir_(std::move(sharedDir)),
      programDir_(std::move(programDir)),
      application_(application) {}

AboutBridge::~AboutBridge() {
    freeaboutlib();
}

// The shared folder wins over the program's folder, which wins over the
// installed program's private library folder (bin/../lib/ravelbox); only
// absolute folders count, and a regular file must exist there.
std::string AboutBridge::chooseLibrary() const {
    const std::string installedDir =
        programDir_.empty()
            ? std::string()
            : (std::filesystem::path(programDir_) / kPrivateLibraryFolderFromProgram)
                  .lexically_normal()
                  .string();
    for (const std::string& dir : {sharedDir_, programDir_, installedDir}) {
        // A relative folder would load code from whatever the current folder is.
        if (dir.empty() || dir.front() != '/')
            continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / kAboutLibraryName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

bool AboutBridge::loadaboutlib() {
    freeaboutlib();
    const std::string path = chooseLibrary();
    if (path.empty())
        return false;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    void* symbol = dlsym(handle, kShowAboutDialogName);
    if (symbol == nullptr) {
        dlclose(handle);
        return false;
    }
    handle_ = handle;
    entry_ = reinterpret_cast<ShowAboutDialogFn>(symbol);
    loadedPath_ = path;
    return true;
}

void AboutBridge::infobtnClick() {
    if (entry_ != nullptr)
        entry_(application_, 0, 0, kRightsNotice.c_str(), kCreditLine.c_str(), 0);
}

void AboutBridge::freeaboutlib() {
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
    entry_ = nullptr;
    loadedPath_.clear();
}
