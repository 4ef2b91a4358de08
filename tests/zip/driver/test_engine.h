// The control block shared by the driver tests and the scripted test engine
// library: the test fills in the version and the callbacks to play, the
// engine records the job it was given. The block lives in the test process
// (its address travels in an environment variable), so it outlasts every
// load and release of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/unpacker.h"

inline constexpr const char* TestEngineControlVariable = "RAVELBOX_TEST_ENGINE_CONTROL";

struct TestEngineCallback {
    std::int32_t action = 0;
    std::int32_t code = 0;
    std::int64_t amount = 0;
    std::string text;
    bool fullText = false;  // fill all 512 text bytes with `text[0]`, no zero byte
};

struct TestEngineControl {
    // Set by the test.
    std::int32_t version = 160;
    std::int32_t result = 3;
    std::vector<TestEngineCallback> script;

    // Recorded by the engine at each UnpackerExec.
    int calls = 0;
    bool compactLayout = false;
    std::vector<unsigned char> jobBytes;  // the record as it arrived
    UnpackerJobHead head{};
    std::int32_t endMarker = 0;
    bool patternRecordsNull = false;
    std::string archiveName;
    bool archiveExisted = false;
    std::string password;
    std::vector<std::string> patterns;
    std::vector<std::int32_t> patternKinds;  // Reserved[0] of each compact pattern record
    std::string currentFolder;
    std::vector<std::int32_t> answers;      // what the callback answered, in order
    std::vector<std::int64_t> amountsBack;  // each record's Amount after the callback
};
