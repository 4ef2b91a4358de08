// The job's memory budget and the decoders' share of it.
#include "engine/memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace unpacker {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kDefaultBudget = 512 * kMiB;
constexpr uint64_t kDefaultHardLimit = 1024 * kMiB;

uint64_t roundUpMiB(uint64_t bytes) {
    return (bytes + kMiB - 1) / kMiB;
}

}  // namespace

MemoryLimits defaultMemoryLimits(uint64_t physicalMemory, uint64_t limitMiB) {
    if (limitMiB > 0) {
        uint64_t bytes = limitMiB > UINT64_MAX / kMiB ? UINT64_MAX : limitMiB * kMiB;
        return {bytes, bytes};
    }
    uint64_t quarter = physicalMemory > 0 ? physicalMemory / 4 : kDefaultBudget;
    return {std::min(quarter, kDefaultBudget), kDefaultHardLimit};
}

MemoryLimits memoryLimitsFromEnvironment() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    uint64_t physical = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    uint64_t limit = 0;
    if (const char* text = getenv("RAVELBOX_MEMORY_LIMIT")) {
        char* end = nullptr;
        unsigned long long value = strtoull(text, &end, 10);
        if (end != text && *end == '\0') {
            limit = value;
        }
    }
    return defaultMemoryLimits(physical, limit);
}

MemoryBudget::Outcome MemoryBudget::reserve(uint64_t bytes, const std::atomic<bool>* stop) {
    if (bytes > limits_.hardLimit) {
        return Outcome::TooLarge;
    }
    std::unique_lock lock(mutex_);
    uint64_t ticket = nextTicket_++;
    auto fits = [&] {
        // An amount above the budget runs alone.
        return used_ == 0 || (bytes <= limits_.budget && used_ + bytes <= limits_.budget);
    };
    auto stopped = [&] { return stop != nullptr && stop->load(); };
    // Requests are served in order, so a large one is not starved by a
    // stream of small ones.
    while (!(ticket == serving_ && fits())) {
        if (stopped()) {
            if (ticket == serving_) {
                ++serving_;
            } else {
                // Leave the queue in order: wait for our turn to pass it on.
                changed_.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
            changed_.notify_all();
            return Outcome::Cancelled;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
    ++serving_;
    used_ += bytes;
    changed_.notify_all();
    return Outcome::Granted;
}

void MemoryBudget::release(uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        used_ -= std::min(used_, bytes);
    }
    changed_.notify_all();
}

void MemoryBudget::wakeAll() {
    changed_.notify_all();
}

uint64_t MemoryBudget::inUse() const {
    std::lock_guard lock(mutex_);
    return used_;
}

DecoderMemory::~DecoderMemory() {
    if (budget_ != nullptr && held_ > 0) {
        budget_->release(held_);
    }
}

bool DecoderMemory::reserve(uint64_t total, const char* what, uint64_t shown) {
    if (total <= held_) {
        return true;
    }
    if (budget_ == nullptr) {
        held_ = total;
        return true;
    }
    if (total > budget_->limits().hardLimit) {
        refusal_ = std::string(what) + " von " + std::to_string(roundUpMiB(shown ? shown : total)) +
                   " MiB überschreitet die Grenze von " +
                   std::to_string(roundUpMiB(budget_->limits().hardLimit)) + " MiB";
        return false;
    }
    // Growing: what is held goes back first, so a decoder waiting for more
    // never blocks others that wait for what it holds.
    if (held_ > 0) {
        budget_->release(held_);
        held_ = 0;
    }
    if (budget_->reserve(total, stop_) != MemoryBudget::Outcome::Granted) {
        cancelled_ = true;
        return false;
    }
    held_ = total;
    return true;
}

}  // namespace unpacker
