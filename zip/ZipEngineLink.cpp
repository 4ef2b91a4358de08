// The process-wide engine state and the dynamic-loader calls behind it.
#include "zip/ZipEngineLink.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace ZipEngineLink {

void* EngineModule = nullptr;
UnpackerExecFn EngineExecEntry = nullptr;
GetUnpackerVersionFn EngineVersionEntry = nullptr;

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    const std::string program(buffer.data(), static_cast<size_t>(length));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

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
