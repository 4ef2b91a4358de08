// Drives libunpacker.so through its C entries for the tests: builds a compact
// job, records every callback, and gives each test a fresh current folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/temp_folder.h"

namespace enginetest {

struct Callback {
    int32_t action = 0;
    int32_t code = 0;
    int64_t amount = 0;
    std::string text;
    void* caller = nullptr;
};

struct JobRun {
    std::string archive;
    std::string password;
    std::vector<std::string> patterns;
    bool test = false;
    bool verbose = false;
    bool update = false;
    bool freshen = false;
    bool dirNames = true;
    bool overwrite = false;
    int32_t nameEncoding = 0;           // the job's NameEncoding word: 0 guesses
    int32_t conflictPolicy = 0;         // the job's ConflictPolicy word: 0 as the flags say
    int32_t filterFlags = 0;            // the job's FilterFlags word
    int32_t targetFolder = 0;           // the job's TargetFolder word: 0 the current folder
    std::vector<std::string> excludes;  // pattern records marked as excludes
    // Answers the conflict action (7) for the entry's path; unset: the
    // record's Amount goes back as the engine filled it in.
    std::function<int64_t(const std::string&)> onConflict;
    int stopAtCallback = -1;     // answer -1 to the n-th callback (from 0)
    bool passwordLength = true;  // give the password's length (else: zero-terminated only)
    std::function<void(const Callback&)> onCallback;  // sees each callback as it comes

    int32_t result = 0;
    std::vector<Callback> callbacks;

    int32_t run();

    std::vector<Callback> of(int32_t action) const;
    // Codes of all action-4 messages, in order.
    std::vector<int32_t> codes() const;
    bool hasCode(int32_t code) const;
    std::string messages() const;  // all message texts, one a line
    int64_t bytesDone() const;
};

// A fresh temporary folder `root_` for one test; its sub-folder "work" is the
// process's current folder, so "../" is private to the test as well.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder folder_{"engine-test"};
    std::filesystem::path root_ = folder_.path();
    std::filesystem::path previous_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& data);
uint32_t crcOf(const std::string& data);
std::filesystem::path corpusPath(const std::string& name);

}  // namespace enginetest
