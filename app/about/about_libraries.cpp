// The libraries the about box lists: see about_libraries.h.
#include "app/about/about_libraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QtGlobal>
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/install_layout.h"
#include "support/translation.h"

namespace {

namespace fs = std::filesystem;

// Builds the about box's list from a line of names and versions that the unzip engine supplies,
// and adds each licence from a fixed table in this code. The engine is looked for folder by
// folder, and a folder that fails at any step is passed over for the next. Its text is copied,
// split at commas and appended after Qt, whose version comes from the running Qt library. Nothing
// is kept between calls, so each one searches and loads again.
constexpr translation::Text kPublicDomain =
    TRANSLATABLE("about", "gemeinfrei (ab Version 5.6: 0BSD)");

// The licences, as THIRD-PARTY-NOTICES.md lists them.
std::string licenceOf(std::string_view name) {
    if (name == "ISA-L" || name == "zstd")
        return "BSD-3-Clause";
    if (name == "bzip2")
        return "bzip2-1.0.6";
    if (name == "liblzma")
        return kPublicDomain.str();
    if (name == "OpenSSL")
        return "Apache-2.0";
    if (name == "Qt")
        return "LGPL-3.0-only";
    return {};
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// dladdr names the loaded object that contains the address. Given a function of this library it
// therefore yields the library's folder, which can differ from the program's.
std::string folderOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return fs::path(info.dli_fname).parent_path().string();
}

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

// The engine's line of libraries, read from the first engine found; empty
// when there is none. The engine is loaded only for this and released again.
std::string engineLine() {
    const std::string program = programFolder();
    const std::array<std::string, 3> folders = {
        folderOf(reinterpret_cast<const void*>(&engineLine)), program,
        program.empty() ? std::string()
                        : (fs::path(program) / kPrivateLibraryFolderFromProgram).string()};
    for (const std::string& folder : folders) {
        // The loader may report a relative path, which would be resolved against whatever the
        // current folder is.
        if (folder.empty() || folder.front() != '/')
            continue;
        const fs::path candidate = fs::path(folder) / "libunpacker.so";
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec))
            continue;
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            continue;
        using Entry = const char* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "GetUnpackerLibraries"));
        const char* line = entry != nullptr ? entry() : nullptr;
        // The text belongs to the engine and may vanish with dlclose, so it is copied first.
        std::string copy = line != nullptr ? line : "";
        dlclose(handle);
        // An engine that lacks the entry or returns no text does not end the search.
        if (!copy.empty())
            return copy;
    }
    return {};
}

}  // namespace

std::vector<UsedLibrary> parseEngineLibraries(const std::string& line) {
    std::vector<UsedLibrary> libraries;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(',', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string item = trimmed(std::string_view(line).substr(start, end - start));
        // After the last item this is size + 1, which ends the loop.
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t space = item.find(' ');
        UsedLibrary library;
        // "bzip2 1.0.8" splits at the first space. Without a space the position is npos, so the
        // whole item becomes the name and the version stays empty.
        library.name = item.substr(0, space);
        library.version = space == std::string::npos ? std::string() : trimmed(item.substr(space));
        library.licence = licenceOf(library.name);
        libraries.push_back(std::move(library));
    }
    return libraries;
}

std::vector<UsedLibrary> usedLibraries() {
    std::vector<UsedLibrary> libraries = {{"Qt", qVersion(), licenceOf("Qt")}};
    for (UsedLibrary& library : parseEngineLibraries(engineLine()))
        libraries.push_back(std::move(library));
    return libraries;
}
