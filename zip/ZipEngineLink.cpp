// The process-wide engine state and the dynamic-loader calls behind it.
#include "zip/ZipEngineLink.h"

#include <dlfcn.h>

namespace ZipEngineLink {

void* EngineModule = nullptr;
UnpackerExecFn EngineExecEntry = nullptr;
GetUnpackerVersionFn EngineVersionEntry = nullptr;

void* OpenEngineLibrary(const std::string& path) {
    // Local binding keeps the engine's symbols from resolving anyone else's.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void CloseEngineLibrary(void* module) {
    if (module)
        dlclose(module);
}

void* FindEngineEntry(void* module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

}  // namespace ZipEngineLink
