// One memory budget for a whole job. Decoders whose memory depends on the
// data (dictionaries, windows) reserve it here before they allocate it, so
// the workers together never hold more than the budget, however many there
// are. An amount above the budget waits until nothing else is reserved and
// then runs alone; an amount above the hard limit is refused.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace unpacker {

struct MemoryLimits {
    uint64_t budget = uint64_t{512} << 20;      // shared by all workers of a job
    uint64_t hardLimit = uint64_t{1024} << 20;  // for any one entry
};

// The defaults: a budget of a quarter of physical memory but at most
// 512 MiB, and 1 GiB for one entry. `limitMiB` (from the environment
// variable RAVELBOX_MEMORY_LIMIT, or a caller's setting) replaces both;
// 0 keeps the defaults.
MemoryLimits defaultMemoryLimits(uint64_t physicalMemory, uint64_t limitMiB);
// The defaults for this machine and RAVELBOX_MEMORY_LIMIT.
MemoryLimits memoryLimitsFromEnvironment();

class MemoryBudget {
  public:
    enum class Outcome { Granted, TooLarge, Cancelled };

    explicit MemoryBudget(MemoryLimits limits) : limits_(limits) {}

    // Waits until `bytes` fit, in the order the requests came. `stop` (may
    // be null) ends the wait with Cancelled; wakeAll() makes waiters look.
    Outcome reserve(uint64_t bytes, const std::atomic<bool>* stop);
    void release(uint64_t bytes);
    void wakeAll();

    const MemoryLimits& limits() const { return limits_; }
    uint64_t inUse() const;

  private:
    MemoryLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t used_ = 0;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

// What one entry's decoder holds of the budget; all of it goes back when
// the entry is done. A decoder calls reserve() with the total it needs
// before allocating; a refusal is reported under its own message code.
class DecoderMemory {
  public:
    // Without a budget every reservation is granted (tools, single tests).
    DecoderMemory() = default;
    DecoderMemory(MemoryBudget* budget, const std::atomic<bool>* stop)
        : budget_(budget), stop_(stop) {}
    ~DecoderMemory();
    DecoderMemory(const DecoderMemory&) = delete;
    DecoderMemory& operator=(const DecoderMemory&) = delete;

    // Makes sure `total` bytes are held for this decoder. `what` names the
    // memory for a refusal ("LZMA-Wörterbuch"); `shown` is the figure the
    // refusal names (defaults to `total`). False when refused or cancelled.
    bool reserve(uint64_t total, const char* what, uint64_t shown = 0);

    uint64_t held() const { return held_; }
    bool refused() const { return !refusal_.empty(); }
    bool cancelled() const { return cancelled_; }
    // "LZMA-Wörterbuch von 4096 MiB überschreitet die Grenze von 1024 MiB"
    const std::string& refusal() const { return refusal_; }

  private:
    MemoryBudget* budget_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    uint64_t held_ = 0;
    bool cancelled_ = false;
    std::string refusal_;
};

}  // namespace unpacker
