// The hand-off between the calling thread and the workers. Workers claim
// entries in archive order, in batches of small ones, at most `lookahead`
// entries ahead of the last one committed; they collect each batch's events
// and hand them over at once. The calling thread takes the events entry by
// entry. Either side wakes the other only when it can go on: the calling
// thread when the entry it waits for has events, a worker when there is room
// for a whole batch or the entry it waits for is committed. So the threads
// wake each other about once per batch, not once per file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace unpacker {

struct WorkerEvent {
    enum Type { Bytes, Message, Done };
    size_t task = 0;
    Type type = Done;
    int64_t amount = 0;
    int32_t code = 0;
    std::string text;
};

class TaskQueue {
  public:
    // `joins(first, task)`: whether `task` may join the batch that starts
    // at `first` (the tasks between them have joined).
    using BatchRule = std::function<bool(size_t first, size_t task)>;

    TaskQueue(size_t tasks, size_t lookahead, size_t batchLimit, BatchRule joins);

    // Worker side.
    // Claims the next batch [first, end), waiting for room; false once every
    // task is claimed or the queue has stopped.
    bool claim(size_t& first, size_t& end);
    // Waits until the first `count` tasks are committed or the queue stops.
    void waitCommitted(size_t count);
    // Hands the collected events over (and empties `events`).
    void publish(std::vector<WorkerEvent>& events);

    // Calling thread.
    // Waits for events of `task` and moves them into `ready`. False when the
    // queue has stopped and no worker took the task.
    bool take(size_t task, std::vector<WorkerEvent>& ready);
    // The first `count` tasks are committed: their slots are free again.
    void setCommitted(size_t count);

    // Either side: ends the job's work; every waiter wakes.
    void stop();
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    // The flag decoders and memory reservations look at.
    const std::atomic<bool>& stopFlag() const { return stop_; }

  private:
    static constexpr size_t kNobody = std::numeric_limits<size_t>::max();

    const size_t tasks_;
    const size_t lookahead_;
    const size_t batchLimit_;
    const BatchRule joins_;

    std::mutex mutex_;
    std::condition_variable eventsReady_;
    std::condition_variable roomReady_;
    std::vector<std::vector<WorkerEvent>> pending_;  // by task % lookahead
    size_t nextTask_ = 0;
    size_t committed_ = 0;
    size_t awaited_ = kNobody;        // the task the calling thread waits for
    size_t wakeWorkersAt_ = kNobody;  // the smallest commit count a worker waits for
    std::atomic<bool> stop_{false};
};

}  // namespace unpacker
