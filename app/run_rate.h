// The progress line of a run (percent, speed, time left) and the pace at
// which the window is redrawn while engine callbacks pour in.
#pragma once

#include <cstdint>
#include <string>

// Counts a run's unpacked bytes over time. The percentage counts archives
// done plus the share of the current one; the speed is bytes unpacked per
// second since the start; the time left follows from both.
class RunRate {
  public:
    void start(std::int64_t nowMs, int archives);
    void archiveStarting(int number);  // 1 for the first
    void byteTotal(std::int64_t total);
    void bytesDone(std::int64_t amount);

    // 0 to 1, and as a whole percentage.
    double fraction() const;
    int percent() const;
    // "37 % · 45,2 MB/s · noch 1:12"; the speed and time left appear once a
    // second has passed and something was unpacked.
    std::string text(std::int64_t nowMs) const;

  private:
    std::int64_t startMs_ = 0;
    int archives_ = 0;
    int number_ = 0;
    std::int64_t archiveTotal_ = 0;
    std::int64_t archiveDone_ = 0;
    std::int64_t runBytes_ = 0;
};

// "1:12", "1:02:03": minutes and seconds, hours when there are any.
std::string durationText(std::int64_t seconds);

// Lets a redraw through at most every `intervalMs`: the first one at once,
// later ones only when the interval has passed since the last let through.
class RefreshThrottle {
  public:
    explicit RefreshThrottle(std::int64_t intervalMs) : intervalMs_(intervalMs) {}
    bool due(std::int64_t nowMs);
    void reset() { primed_ = false; }

  private:
    std::int64_t intervalMs_;
    std::int64_t lastMs_ = 0;
    bool primed_ = false;
};
