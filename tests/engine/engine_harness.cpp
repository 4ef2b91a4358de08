// The test side of the engine's C interface.
#include "tests/engine/engine_harness.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/unpacker.h"

namespace enginetest {
namespace {

struct CallbackState {
    JobRun* run;
    int count = 0;
};

int32_t recordCallback(UnpackerCallbackRecord* record) {
    auto* state = static_cast<CallbackState*>(record->CallerObject);
    Callback c;
    c.action = record->Action;
    c.code = record->MessageCode;
    c.amount = record->Amount;
    c.text.assign(record->MessageText, strnlen(record->MessageText, sizeof record->MessageText));
    c.caller = record->CallerObject;
    if (state->run->onCallback) {
        state->run->onCallback(c);
    }
    if (record->Action == UNPACKER_ACTION_CONFLICT && state->run->onConflict) {
        record->Amount = state->run->onConflict(c.text);
    }
    state->run->callbacks.push_back(c);
    return state->count++ == state->run->stopAtCallback ? -1 : 0;
}

int32_t flagWord(bool value) {
    return value ? -1 : 0;
}

}  // namespace

int32_t JobRun::run() {
    callbacks.clear();
    CallbackState state{this};
    std::vector<UnpackerPatternRecord> records(patterns.size() + excludes.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        records[i] = UnpackerPatternRecord{};
        records[i].Pattern = patterns[i].c_str();
    }
    for (size_t i = 0; i < excludes.size(); ++i) {
        UnpackerPatternRecord& record = records[patterns.size() + i];
        record = UnpackerPatternRecord{};
        record.Pattern = excludes[i].c_str();
        record.Reserved[0] = UNPACKER_PATTERN_EXCLUDE;
    }
    UnpackerJob job{};
    job.Head.CallerObject = &state;
    job.Head.CallerVersion = 152;
    job.Head.CallbackAddress = recordCallback;
    job.Head.PasswordText = password.c_str();
    job.Head.PasswordLength = passwordLength ? static_cast<int32_t>(password.size()) : 0;
    job.Head.TestFlag = flagWord(test);
    job.Head.AlwaysSetFlag = -1;
    job.Head.VerboseFlag = flagWord(verbose);
    job.NameEncoding = nameEncoding;
    job.TargetFolder = targetFolder;
    job.ConflictPolicy = conflictPolicy;
    job.FilterFlags = filterFlags;
    job.Head.UpdateFlag = flagWord(update);
    job.Head.FreshenFlag = flagWord(freshen);
    job.Head.DirNamesFlag = flagWord(dirNames);
    job.Head.OverwriteFlag = flagWord(overwrite);
    job.Head.PatternCount = static_cast<int32_t>(records.size());
    job.Head.ArchiveNameText = archive.c_str();
    job.PatternRecords = records.empty() ? nullptr : records.data();
    job.EndMarker = UNPACKER_END_MARKER;
    result = UnpackerExec(&job);
    return result;
}

std::vector<Callback> JobRun::of(int32_t action) const {
    std::vector<Callback> out;
    for (const Callback& c : callbacks) {
        if (c.action == action) {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<int32_t> JobRun::codes() const {
    std::vector<int32_t> out;
    for (const Callback& c : of(UNPACKER_ACTION_MESSAGE)) {
        out.push_back(c.code);
    }
    return out;
}

bool JobRun::hasCode(int32_t code) const {
    for (int32_t c : codes()) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

std::string JobRun::messages() const {
    std::string out;
    for (const Callback& c : of(UNPACKER_ACTION_MESSAGE)) {
        out += std::to_string(c.code) + " " + c.text + "\n";
    }
    return out;
}

int64_t JobRun::bytesDone() const {
    int64_t sum = 0;
    for (const Callback& c : of(UNPACKER_ACTION_BYTES_DONE)) {
        sum += c.amount;
    }
    return sum;
}

void EngineTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directory(root_ / "work");
    std::filesystem::current_path(root_ / "work");
}

void EngineTest::TearDown() {
    std::filesystem::current_path(previous_);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::filesystem::path corpusPath(const std::string& name) {
    return std::filesystem::path(RAVELBOX_CORPUS_DIR) / name;
}

}  // namespace enginetest
