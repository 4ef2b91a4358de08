// Benchmark driver: unpacks every archive below SOURCE_DIR through
// libunpacker.so the way the archive component does (one compact job per
// archive, run with the archive's own target folder as the current folder).
// Usage: rbx_unpack SOURCE_DIR TARGET_DIR
// RAVELBOX_BENCH_TRACE=1 prints each archive's wall and CPU time (of the
// whole process, so the engine's workers count), to see where cores idle.
// Each archive goes to TARGET_DIR/<its name without .zip>/, as with
// `ravelbox-cli --batch -r` (the corpus's archive names are all different).
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/zip_entries.h"
#include "engine/unpacker.h"

namespace fs = std::filesystem;

namespace {

double secondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct BatchStats {
    long errors = 0;
};

int32_t countErrors(UnpackerCallbackRecord* record) {
    if (record->Action == UNPACKER_ACTION_MESSAGE && record->MessageCode != 0) {
        ++static_cast<BatchStats*>(record->CallerObject)->errors;
    }
    return 0;
}

// libunpacker.so beside this program, unless RAVELBOX_UNPACKER_LIB names another.
std::string enginePath() {
    if (const char* chosen = std::getenv("RAVELBOX_UNPACKER_LIB")) {
        return chosen;
    }
    return (fs::read_symlink("/proc/self/exe").parent_path() / "libunpacker.so").string();
}

int32_t unpackOne(UnpackerExecFn exec, const std::string& archive, BatchStats& stats) {
    static char emptyPassword[81] = {};
    UnpackerJob job{};
    job.Head.CallerObject = &stats;
    job.Head.CallerVersion = UNPACKER_COMPACT_VERSION;
    job.Head.CallbackAddress = countErrors;
    job.Head.PasswordText = emptyPassword;
    job.Head.AlwaysSetFlag = -1;
    job.Head.DirNamesFlag = -1;
    job.Head.OverwriteFlag = -1;
    job.Head.ArchiveNameText = archive.c_str();
    job.EndMarker = UNPACKER_END_MARKER;
    return exec(&job);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR TARGET_DIR\n", argv[0]);
        return 2;
    }
    const fs::path source = fs::canonical(argv[1]);
    const fs::path target = fs::absolute(argv[2]);
    const std::string library = enginePath();
    void* engine = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!engine) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    auto exec = reinterpret_cast<UnpackerExecFn>(dlsym(engine, "UnpackerExec"));
    auto version = reinterpret_cast<GetUnpackerVersionFn>(dlsym(engine, "GetUnpackerVersion"));
    if (!exec || !version || version() < UNPACKER_COMPACT_VERSION) {
        std::fprintf(stderr, "%s lacks the entries of a compact-job engine\n", library.c_str());
        return 2;
    }

    const bool trace = std::getenv("RAVELBOX_BENCH_TRACE") != nullptr;
    BatchStats stats;
    long extracted = 0;
    long archives = 0;
    for (const auto& archive : bench::findZipFiles(source.string())) {
        const fs::path folder = target / fs::path(archive).stem();
        fs::create_directories(folder);
        if (chdir(folder.c_str()) != 0) {
            std::perror(folder.c_str());
            ++stats.errors;
            continue;
        }
        const double wallStart = secondsNow();
        const double cpuStart = cpuSeconds();
        extracted += unpackOne(exec, archive, stats);
        if (trace) {
            const double wall = secondsNow() - wallStart;
            const double cpu = cpuSeconds() - cpuStart;
            std::fprintf(stderr, "%-28s wall %7.1f ms  cpu %7.1f ms  cores %.2f\n",
                         fs::path(archive).filename().c_str(), wall * 1e3, cpu * 1e3,
                         wall > 0 ? cpu / wall : 0.0);
        }
        ++archives;
    }
    dlclose(engine);
    std::fprintf(stderr, "rbx_unpack: %ld archives, %ld entries, %ld errors\n", archives, extracted,
                 stats.errors);
    return stats.errors == 0 ? 0 : 1;
}
