// The job's memory budget: its rules with made-up amounts, and real LZMA
// and XZ entries whose dictionaries exceed the limit.
#include "engine/memory_budget.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/messages.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/zip_builder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using unpacker::DecoderMemory;
using unpacker::MemoryBudget;
using unpacker::MemoryLimits;
using unpacker::MessageCode;

constexpr uint64_t kMiB = uint64_t{1} << 20;

struct LimitCase {
    uint64_t physical;
    uint64_t limitMiB;
    uint64_t budget;
    uint64_t hardLimit;
};

TEST(MemoryLimitsTest, DefaultsAndTheLimitSetting) {
    const LimitCase cases[] = {
        {1024 * kMiB, 0, 256 * kMiB, 1024 * kMiB},        // a quarter of a small machine
        {64 * 1024 * kMiB, 0, 512 * kMiB, 1024 * kMiB},   // at most 512 MiB
        {64 * 1024 * kMiB, 100, 100 * kMiB, 100 * kMiB},  // the setting changes both
        {0, 0, 512 * kMiB, 1024 * kMiB},                  // physical memory unknown
    };
    for (const LimitCase& c : cases) {
        MemoryLimits limits = unpacker::defaultMemoryLimits(c.physical, c.limitMiB);
        EXPECT_EQ(limits.budget, c.budget) << c.physical << " " << c.limitMiB;
        EXPECT_EQ(limits.hardLimit, c.hardLimit) << c.physical << " " << c.limitMiB;
    }
}

// Many workers reserving at once: together they never hold more than the
// budget, except one amount above it, which is then held alone.
TEST(MemoryBudgetTest, HoldersNeverExceedTheBudgetExceptOneAlone) {
    MemoryBudget budget(MemoryLimits{100, 150});
    const uint64_t amounts[] = {30, 60, 120, 10, 100, 45};
    std::atomic<int> violations{0};
    std::atomic<int> granted{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
        workers.emplace_back([&, w] {
            for (int round = 0; round < 200; ++round) {
                uint64_t bytes = amounts[(w + round) % 6];
                ASSERT_EQ(budget.reserve(bytes, nullptr), MemoryBudget::Outcome::Granted);
                ++granted;
                uint64_t inUse = budget.inUse();
                if (!(inUse <= 100 || inUse == bytes)) {
                    ++violations;
                }
                budget.release(bytes);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(granted.load(), 6 * 200);
    EXPECT_EQ(budget.inUse(), 0u);
}

TEST(MemoryBudgetTest, AnAmountOverTheHardLimitIsRefusedByName) {
    MemoryBudget budget(MemoryLimits{512 * kMiB, 1024 * kMiB});
    EXPECT_EQ(budget.reserve(1025 * kMiB, nullptr), MemoryBudget::Outcome::TooLarge);
    DecoderMemory memory(&budget, nullptr);
    EXPECT_FALSE(memory.reserve(4096 * kMiB + 64 * 1024, "LZMA-Wörterbuch", 4096 * kMiB));
    EXPECT_TRUE(memory.refused());
    EXPECT_EQ(memory.refusal(),
              "LZMA-Wörterbuch von 4096 MiB überschreitet die Grenze von 1024 MiB");
    EXPECT_EQ(budget.inUse(), 0u);
}

// A decoder that grows gives back what it held before it waits, and all of
// it when the entry ends.
TEST(MemoryBudgetTest, DecoderMemoryGrowsAndGoesBack) {
    MemoryBudget budget(MemoryLimits{100, 150});
    {
        DecoderMemory memory(&budget, nullptr);
        EXPECT_TRUE(memory.reserve(40, "XZ-Wörterbuch"));
        EXPECT_TRUE(memory.reserve(30, "XZ-Wörterbuch"));  // already held
        EXPECT_EQ(budget.inUse(), 40u);
        EXPECT_TRUE(memory.reserve(120, "XZ-Wörterbuch"));  // above the budget: alone
        EXPECT_EQ(budget.inUse(), 120u);
    }
    EXPECT_EQ(budget.inUse(), 0u);
}

// A waiting worker ends its wait when the job stops.
TEST(MemoryBudgetTest, AStopEndsTheWait) {
    MemoryBudget budget(MemoryLimits{100, 150});
    ASSERT_EQ(budget.reserve(60, nullptr), MemoryBudget::Outcome::Granted);
    std::atomic<bool> stop{false};
    MemoryBudget::Outcome outcome = MemoryBudget::Outcome::Granted;
    std::thread waiter([&] { outcome = budget.reserve(120, &stop); });
    stop = true;
    budget.wakeAll();
    waiter.join();
    EXPECT_EQ(outcome, MemoryBudget::Outcome::Cancelled);
    budget.release(60);
    EXPECT_EQ(budget.reserve(120, nullptr), MemoryBudget::Outcome::Granted);
}

// Sets RAVELBOX_MEMORY_LIMIT for one test.
class MemoryLimitTest : public EngineTest {
  protected:
    void TearDown() override {
        unsetenv("RAVELBOX_MEMORY_LIMIT");
        EngineTest::TearDown();
    }
    static void limitTo(const char* mib) { setenv("RAVELBOX_MEMORY_LIMIT", mib, 1); }
};

std::string lzmaHeader(uint32_t dictionary) {
    std::string out = {'\x10', '\x02', '\x05', '\x00', '\x5d'};
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((dictionary >> (8 * i)) & 0xFF);
    }
    return out;
}

// A 150-byte entry whose header asks for a 4 GiB dictionary and whose
// declared size would allow it: refused by name before anything is allocated.
TEST_F(MemoryLimitTest, LzmaDictionaryOverTheHardLimitIsRefusedByName) {
    ZipItem bomb = entry("bomb.bin", "");
    bomb.method = 14;
    bomb.rawData = lzmaHeader(0xFFFFFFFF) + std::string(150, '\0');
    bomb.sizeOverride = 0xFFFFFF00;
    bomb.crcOverride = 0x12345678;
    writeFile("../a.zip", buildZip({bomb, entry("ok.txt", "fine")}));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    EXPECT_EQ(job.result, 1);
    EXPECT_EQ(job.codes(), std::vector<int32_t>{static_cast<int32_t>(MessageCode::MemoryLimit)});
    EXPECT_EQ(job.messages(),
              "32 bomb.bin: LZMA-Wörterbuch von 4096 MiB überschreitet die Grenze von 1024 MiB; "
              "Eintrag übersprungen\n");
    EXPECT_FALSE(fs::exists("bomb.bin"));
    EXPECT_EQ(readFile("ok.txt"), "fine");
}

std::string textOf(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) {
        text += "Zeile " + std::to_string(i * 7919 % 100003) + " des Textes\n";
    }
    text.resize(size);
    return text;
}

// A real LZMA entry written by 7zz: extracted with the defaults, refused by
// name when the limit is below its dictionary (capped at the entry's size).
TEST_F(MemoryLimitTest, RealLzmaEntryFollowsTheLimit) {
    if (std::system("command -v 7zz >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "7zz not installed";
    }
    std::string text = textOf(2 * kMiB);
    writeFile(root_ / "big.txt", text);
    std::string command =
        "cd '" + root_.string() + "' && 7zz a -tzip -mm=LZMA lzma.zip big.txt >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    JobRun job;
    job.archive = (root_ / "lzma.zip").string();
    job.run();
    EXPECT_EQ(job.result, 1) << job.messages();
    EXPECT_EQ(readFile("big.txt"), text);
    fs::remove("big.txt");

    limitTo("1");
    JobRun limited;
    limited.archive = (root_ / "lzma.zip").string();
    limited.run();
    EXPECT_EQ(limited.result, 0);
    EXPECT_EQ(limited.messages(),
              "32 big.txt: LZMA-Wörterbuch von 2 MiB überschreitet die Grenze von 1 MiB; Eintrag "
              "übersprungen\n");
    EXPECT_FALSE(fs::exists("big.txt"));
}

std::string xzWithDictionary(const std::string& data, uint32_t dictionary) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 0);
    options.dict_size = dictionary;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::string out(data.size() + 4096, '\0');
    size_t written = 0;
    lzma_ret result = lzma_stream_buffer_encode(
        filters, LZMA_CHECK_CRC32, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
        data.size(), reinterpret_cast<uint8_t*>(out.data()), &written, out.size());
    EXPECT_EQ(result, LZMA_OK);
    out.resize(written);
    return out;
}

// An XZ entry over the limit is a memory refusal, not damaged data.
TEST_F(MemoryLimitTest, XzEntryOverTheLimitIsAMemoryRefusal) {
    std::string text = textOf(64 * 1024);
    ZipItem xz = entry("x.txt", text);
    xz.method = 95;
    xz.rawData = xzWithDictionary(text, 16 * kMiB);
    writeFile("../a.zip", buildZip({xz}));
    JobRun job;
    job.archive = "../a.zip";
    job.run();
    EXPECT_EQ(job.result, 1) << job.messages();
    EXPECT_EQ(readFile("x.txt"), text);
    fs::remove("x.txt");

    limitTo("4");
    JobRun limited;
    limited.archive = "../a.zip";
    limited.run();
    EXPECT_EQ(limited.codes(),
              std::vector<int32_t>{static_cast<int32_t>(MessageCode::MemoryLimit)});
    EXPECT_NE(limited.messages().find("x.txt: XZ-Wörterbuch von 17 MiB überschreitet die Grenze "
                                      "von 4 MiB; Eintrag übersprungen"),
              std::string::npos)
        << limited.messages();
}

}  // namespace
}  // namespace enginetest
