// A scripted stand-in for libunpacker.so: reports the version the test
// chose, records the job it is given and plays back the test's callbacks,
// stopping at the first non-zero answer as the real engine does.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/zip/driver/test_engine.h"

// C linkage keeps the plain symbol name for lookup by name, and default visibility exports it even
// in a build that hides symbols.
#define TEST_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Reads the variable afresh on each call and parses it as hex, the form the fixture writes with
// %llx. The pointer is usable because library and test share one process; an unset variable gives
// null.
TestEngineControl* Control() {
    const char* address = std::getenv(TestEngineControlVariable);
    return address ? reinterpret_cast<TestEngineControl*>(std::strtoull(address, nullptr, 16))
                   : nullptr;
}

// Without UnpackerExec nothing calls this, hence maybe_unused.
[[maybe_unused]] void RecordJob(TestEngineControl& control, const void* job) {
    ++control.calls;
    // The job carries no layout tag here, so the scripted version decides which struct the pointer
    // is read as. It must be set before the call.
    control.compactLayout = control.version >= UNPACKER_COMPACT_VERSION;
    const auto* bytes = static_cast<const unsigned char*>(job);
    const std::size_t size = control.compactLayout ? sizeof(UnpackerJob) : sizeof(UnpackerJobLong);
    control.jobBytes.assign(bytes, bytes + size);
    // Both layouts are read through this common head, so each must begin with it.
    const auto& head = *static_cast<const UnpackerJobHead*>(job);
    control.head = head;
    control.archiveName = head.ArchiveNameText ? head.ArchiveNameText : "";
    // Checked during the call, so a test can tell whether the archive was there at that moment,
    // even if it is removed later.
    control.archiveExisted = head.ArchiveNameText && access(head.ArchiveNameText, F_OK) == 0;
    control.password = head.PasswordText ? head.PasswordText : "";
    control.patterns.clear();
    control.patternKinds.clear();
    if (control.compactLayout) {
        const auto& compact = *static_cast<const UnpackerJob*>(job);
        control.endMarker = compact.EndMarker;
        control.patternRecordsNull = compact.PatternRecords == nullptr;
        // With a count of 0 the loop does not touch PatternRecords, which may then be null.
        for (std::int32_t i = 0; i < head.PatternCount; ++i) {
            control.patterns.push_back(compact.PatternRecords[i].Pattern);
            control.patternKinds.push_back(compact.PatternRecords[i].Reserved[0]);
        }
    } else {
        const auto& old = *static_cast<const UnpackerJobLong*>(job);
        control.endMarker = old.EndMarker;
        for (std::int32_t i = 0; i < head.PatternCount; ++i)
            control.patterns.push_back(old.PatternTexts[i]);
    }
    char* folder = getcwd(nullptr, 0);
    control.currentFolder = folder ? folder : "";
    std::free(folder);
}

[[maybe_unused]] void PlayScript(TestEngineControl& control, const UnpackerJobHead& head) {
    // Answers cover the latest run only, while calls keeps counting across runs.
    control.answers.clear();
    control.amountsBack.clear();
    for (const TestEngineCallback& step : control.script) {
        UnpackerCallbackRecord record{};
        record.CallerObject = head.CallerObject;
        record.Action = step.action;
        record.MessageCode = step.code;
        record.Amount = step.amount;
        // Fills the whole field without a terminator, to test a reader's bounds. The other branch
        // copies at most size minus one, so the zeroed record keeps its final zero.
        if (step.fullText)
            std::memset(record.MessageText, step.text.empty() ? 'x' : step.text[0],
                        sizeof record.MessageText);
        else
            std::strncpy(record.MessageText, step.text.c_str(), sizeof record.MessageText - 1);
        const std::int32_t answer = head.CallbackAddress(&record);
        control.answers.push_back(answer);
        control.amountsBack.push_back(record.Amount);
        // The refusing answer is recorded before the stop: answers 0, 1 to a script of three steps
        // leave two entries.
        if (answer != 0)
            break;
    }
}

}  // namespace

#ifndef TEST_ENGINE_WITHOUT_EXEC
TEST_ENGINE_EXPORT std::int32_t UnpackerExec(void* job) {
    TestEngineControl* control = Control();
    if (!control || !job)
        return 0;
    RecordJob(*control, job);
    PlayScript(*control, *static_cast<const UnpackerJobHead*>(job));
    // Returned even when a callback stopped the script early.
    return control->result;
}
#endif

#ifndef TEST_ENGINE_WITHOUT_VERSION
TEST_ENGINE_EXPORT std::int32_t GetUnpackerVersion() {
    TestEngineControl* control = Control();
    return control ? control->version : 0;
}
#endif
