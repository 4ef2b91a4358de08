// The archive changing or failing under the engine: an injected read fault
// behind the engine's read function, and a real truncation by a second
// thread while the engine runs. Either way the process lives, the archive
// gets one read error, no temporary file stays and no file of the unread
// range appears under its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/archive_source.h"
#include "engine/extraction.h"
#include "engine/messages.h"
#include "engine/target_folder.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::MessageCode;

constexpr int32_t kUnreadable = static_cast<int32_t>(MessageCode::ArchiveUnreadable);

std::string randomData(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    return data;
}

// An archive in memory whose reads fail from `failFrom` on: with an I/O
// error, or as if the file had ended there.
class FaultySource : public unpacker::MemorySource {
  public:
    enum class Fault { IoError, Shrunk };
    FaultySource(const std::string& image, uint64_t failFrom, Fault fault)
        : MemorySource(reinterpret_cast<const uint8_t*>(image.data()), image.size()),
          failFrom_(failFrom),
          fault_(fault) {}

  protected:
    long long readSome(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset + n <= failFrom_) {
            return MemorySource::readSome(offset, out, n);
        }
        if (offset < failFrom_) {
            return MemorySource::readSome(offset, out, static_cast<size_t>(failFrom_ - offset));
        }
        if (fault_ == Fault::Shrunk) {
            return 0;
        }
        errno = EIO;
        return -1;
    }

  private:
    uint64_t failFrom_;
    Fault fault_;
};

std::vector<std::string> temporaryFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.path().filename().string().rfind(".rvb-", 0) == 0) {
            found.push_back(item.path().string());
        }
    }
    return found;
}

struct FaultCase {
    const char* label;
    FaultySource::Fault fault;
    double at;  // where reads start to fail, as a share of the archive
    const char* reason;
};

class ReadFaultTest : public EngineTest, public ::testing::WithParamInterface<FaultCase> {};

// Eight entries of 256 KiB each: the fault lands inside one of them, or in
// the directory at the end.
TEST_P(ReadFaultTest, EndsTheArchiveWithOneReadErrorAndLeavesNothingHalf) {
    const FaultCase& c = GetParam();
    std::vector<ZipItem> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back(
            entry("dir/f" + std::to_string(i), randomData(256 * 1024, i), i % 2 ? 8 : 0));
    }
    std::string image = buildZip(items);
    FaultySource source(image, static_cast<uint64_t>(image.size() * c.at), c.fault);
    unpacker::JobSettings settings;
    settings.archiveName = "a.zip";
    settings.dirNames = true;
    unpacker::TargetFolder target;
    std::vector<unpacker::Event> events;
    unpacker::EventSink sink = [&](const unpacker::Event& e) {
        events.push_back(e);
        return true;
    };
    bool stopped = false;
    int32_t good = unpacker::runExtraction(source, settings, &target, sink, stopped);

    std::vector<std::string> errors;
    for (const unpacker::Event& e : events) {
        if (e.action == 4 && e.code != 0) {
            errors.push_back(std::to_string(e.code) + " " + e.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0],
              std::to_string(kUnreadable) +
                  " a.zip: Zip-Datei wurde während des Entpackens verändert oder ist nicht "
                  "lesbar: " +
                  c.reason);
    EXPECT_TRUE(temporaryFiles(".").empty()) << ::testing::PrintToString(temporaryFiles("."));
    // Every file that is there is whole; none comes from the unread range.
    int present = 0;
    for (int i = 0; i < 8; ++i) {
        fs::path path = "dir/f" + std::to_string(i);
        if (fs::exists(path)) {
            ++present;
            EXPECT_EQ(readFile(path), items[i].data) << path;
        }
    }
    EXPECT_EQ(present, good);
    EXPECT_LT(good, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultTest,
    ::testing::Values(
        FaultCase{"IoErrorInData", FaultySource::Fault::IoError, 0.5, "Input/output error"},
        FaultCase{"ShrunkInData", FaultySource::Fault::Shrunk, 0.3,
                  "die Datei ist kürzer geworden"},
        FaultCase{"IoErrorInDirectory", FaultySource::Fault::IoError, 0.9999, "Input/output error"},
        FaultCase{"IoErrorAtOnce", FaultySource::Fault::IoError, 0.0, "Input/output error"}),
    [](const auto& info) { return std::string(info.param.label); });

// A real file truncated by another thread while the engine's workers read
// it: the first report waits until the truncation is done, so the workers,
// which run at most 32 entries ahead of the reports, cannot have read all
// 48 entries before it. Whatever else the timing, the archive ends cleanly.
TEST_F(EngineTest, ArchiveTruncatedWhileTheEngineRunsGivesAReadError) {
    // More entries than the engine decodes ahead of the first commit, so the
    // truncation always meets entries still to be read.
    constexpr int kEntries = 96;
    std::vector<ZipItem> items;
    for (int i = 0; i < kEntries; ++i) {
        items.push_back(entry("f" + std::to_string(i), randomData(256 * 1024, 100 + i)));
    }
    fs::path archive = root_ / "race.zip";
    writeFile(archive, buildZip(items));
    std::mutex mutex;
    std::condition_variable started;
    bool go = false;
    bool done = false;
    std::thread truncator([&] {
        std::unique_lock lock(mutex);
        started.wait(lock, [&] { return go; });
        EXPECT_EQ(truncate(archive.c_str(), 4 * 1024 * 1024), 0);
        done = true;
        started.notify_all();
    });
    JobRun job;
    job.archive = archive.string();
    job.onCallback = [&](const Callback& c) {
        if (c.action == 1 && !go) {
            std::unique_lock lock(mutex);
            go = true;
            started.notify_all();
            started.wait(lock, [&] { return done; });
        }
    };
    job.run();
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    started.notify_all();
    truncator.join();

    ASSERT_FALSE(job.callbacks.empty());
    EXPECT_EQ(job.callbacks.back().action, 3);
    EXPECT_TRUE(temporaryFiles(".").empty());
    for (int i = 0; i < kEntries; ++i) {
        fs::path path = "f" + std::to_string(i);
        if (fs::exists(path)) {
            EXPECT_EQ(readFile(path) == items[i].data, true) << path;
        }
    }
    EXPECT_LT(job.result, kEntries);
    EXPECT_TRUE(job.hasCode(kUnreadable)) << job.messages();
    EXPECT_NE(job.messages().find("Größe oder Änderungszeit"), std::string::npos) << job.messages();
}

}  // namespace
}  // namespace enginetest
