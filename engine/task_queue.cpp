// Batched hand-offs between the workers and the calling thread.
#include "engine/task_queue.h"

#include <algorithm>

namespace unpacker {

// Hands tasks out to workers in index order and carries their events back to one consuming thread,
// with one mutex guarding the counters and slots. A claim never reaches past committed_ +
// lookahead_, so uncommitted claimed tasks each have their own slot in pending_. Raising
// committed_ lets later tasks reuse a slot, so a task's events must be taken before it is counted
// as committed.
TaskQueue::TaskQueue(size_t tasks, size_t lookahead, size_t batchLimit, BatchRule joins)
    : tasks_(tasks),
      lookahead_(lookahead),
      batchLimit_(std::min(batchLimit, lookahead)),
      joins_(std::move(joins)),
      pending_(lookahead) {}

bool TaskQueue::claim(size_t& first, size_t& end) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_.load() || nextTask_ >= tasks_) {
            return false;
        }
        // Room for a whole batch, so a worker does not wake for every commit.
        size_t want = std::min(batchLimit_, tasks_ - nextTask_);
        if (nextTask_ + want <= committed_ + lookahead_) {
            break;
        }
        // The subtraction cannot wrap, because the failed test above means the sum exceeds
        // lookahead_. With lookahead 8, next task 6 and a batch of 4, the worker sleeps until 2
        // tasks are committed.
        wakeWorkersAt_ = std::min(wakeWorkersAt_, nextTask_ + want - lookahead_);
        roomReady_.wait(lock);
    }
    first = nextTask_;
    end = first + 1;
    size_t limit = std::min({tasks_, committed_ + lookahead_, first + batchLimit_});
    // The first task is claimed whatever the rule says. joins_ runs with mutex_ held, so it must
    // not call back into the queue.
    while (end < limit && joins_(first, end)) {
        ++end;
    }
    nextTask_ = end;
    return true;
}

void TaskQueue::waitCommitted(size_t count) {
    std::unique_lock lock(mutex_);
    while (!stop_.load() && committed_ < count) {
        wakeWorkersAt_ = std::min(wakeWorkersAt_, count);
        roomReady_.wait(lock);
    }
}

void TaskQueue::publish(std::vector<WorkerEvent>& events) {
    if (events.empty()) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        for (WorkerEvent& event : events) {
            wake = wake || event.task == awaited_;
            pending_[event.task % lookahead_].push_back(std::move(event));
        }
        // Cleared so that later batches do not notify again until take registers a new wait.
        if (wake) {
            awaited_ = kNobody;
        }
    }
    events.clear();
    if (wake) {
        eventsReady_.notify_one();
    }
}

bool TaskQueue::take(size_t task, std::vector<WorkerEvent>& ready) {
    std::unique_lock lock(mutex_);
    std::vector<WorkerEvent>& slot = pending_[task % lookahead_];
    for (;;) {
        if (!slot.empty()) {
            ready.clear();
            ready.swap(slot);
            return true;
        }
        // A task already claimed is still waited for after a stop, so its worker must publish
        // something for it.
        if (stop_.load() && task >= nextTask_) {
            return false;  // stopped before any worker took the task
        }
        awaited_ = task;
        eventsReady_.wait(lock);
    }
}

void TaskQueue::setCommitted(size_t count) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        committed_ = count;
        if (committed_ >= wakeWorkersAt_) {
            // Waiters that still lack room register their threshold again when they wake.
            wakeWorkersAt_ = kNobody;
            wake = true;
        }
    }
    if (wake) {
        roomReady_.notify_all();
    }
}

void TaskQueue::stop() {
    {
        // Setting the flag under the lock keeps it from slipping between a waiter's check and its
        // wait, which would lose the wake-up.
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    roomReady_.notify_all();
    eventsReady_.notify_all();
}

}  // namespace unpacker
