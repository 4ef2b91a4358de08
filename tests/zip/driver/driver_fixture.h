// The fixture of the driver tests: a component on the scripted toolkit and
// volume layer, the scripted test engine in DLLDirectory, a temporary target
// folder, and every progress event recorded. The process's current folder
// and the engine state are restored after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fakes/temp_folder.h"
#include "tests/zip/archiver_fixture.h"
#include "tests/zip/driver/test_engine.h"
#include "tests/zip/zip_image.h"
#include "zip/ZipEngineLink.h"

struct ProgressEvent {
    ProgressType kind;
    std::string name;
    std::int64_t size;
    friend bool operator==(const ProgressEvent&, const ProgressEvent&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProgressEvent& e) {
    return out << "{" << static_cast<int>(e.kind) << ", \"" << e.name << "\", " << e.size << "}";
}

inline std::string EngineDir(const std::string& variant) {
    return std::string(TEST_ENGINE_DIR) + "/" + variant;
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DriverFixture : public ArchiverFixture {
  protected:
    DriverFixture() {
        char address[32];
        std::snprintf(address, sizeof address, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&control)));
        setenv(TestEngineControlVariable, address, 1);
        char* cwd = getcwd(nullptr, 0);
        savedFolder_ = cwd ? cwd : "/";
        std::free(cwd);
        archiver.SetDLLDirectory(EngineDir("full"));
        archiver.OnProgress = [this](TZipArchiver&, ProgressType kind, const std::string& name,
                                     std::int64_t size) {
            progress.push_back({kind, name, size});
        };
    }
    ~DriverFixture() override {
        archiver.UnloadEngine();
        if (chdir(savedFolder_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << savedFolder_;
        unsetenv(TestEngineControlVariable);
    }

    // A listed single-disk archive on the scripted fixed drive.
    void ListSmallArchive() { ListArchive(zipimage::Archive({zipimage::Entry{}})); }

    std::string CurrentFolder() const {
        char* cwd = getcwd(nullptr, 0);
        std::string folder = cwd ? cwd : "";
        std::free(cwd);
        return folder;
    }

    TestEngineControl control;
    TempFolder target{"ravelbox-driver"};
    std::vector<ProgressEvent> progress;

  private:
    std::string savedFolder_;
};
