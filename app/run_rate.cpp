// Percent, speed and time left of a run; the redraw pace.
#include "app/run_rate.h"

#include <algorithm>
#include <cstdint>

#include "app/size_text.h"

// Resets every counter by assigning a fresh object, so nothing of an earlier run leaks into the
// new percentage or speed.
void RunRate::start(std::int64_t nowMs, int archives) {
    *this = RunRate{};
    startMs_ = nowMs;
    archives_ = archives;
}

// The total stays 0 until byteTotal() is called, so the new archive counts as 0 done until then.
// runBytes_ is kept, as the speed covers the whole run.
void RunRate::archiveStarting(int number) {
    number_ = number;
    archiveTotal_ = 0;
    archiveDone_ = 0;
}

void RunRate::byteTotal(std::int64_t total) {
    archiveTotal_ = std::max<std::int64_t>(total, 0);
    archiveDone_ = 0;
}

namespace {

// Adds without overflowing: the engine's counts come from the archive, and a
// hostile one may claim sizes near the type's limit.
std::int64_t saturatingAdd(std::int64_t total, std::int64_t amount) {
    // Compares by subtraction because total + amount could itself overflow. The amount must not be
    // negative; bytesDone() sees to that.
    return total > INT64_MAX - amount ? INT64_MAX : total + amount;
}

}  // namespace

void RunRate::bytesDone(std::int64_t amount) {
    if (amount <= 0)
        return;
    archiveDone_ = saturatingAdd(archiveDone_, amount);
    runBytes_ = saturatingAdd(runBytes_, amount);
}

double RunRate::fraction() const {
    if (archives_ <= 0)
        return 0.0;
    const double share =
        archiveTotal_ > 0 ? std::min(1.0, double(archiveDone_) / double(archiveTotal_)) : 0.0;
    // Archives before the current one count in full. With 4 archives, the second one half done
    // gives (1 + 0.5) / 4 = 0.375.
    return std::clamp((std::max(0, number_ - 1) + share) / archives_, 0.0, 1.0);
}

// Cuts off rather than rounds, so 99.9 shows as 99 and 100 appears only when the fraction reaches
// 1.
int RunRate::percent() const {
    return static_cast<int>(100.0 * fraction());
}

std::string durationText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    // 3723 seconds give h = 1, m = 62 % 60 = 2 and s = 3, shown as "1:02:03".
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (h > 0)
        return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

std::string RunRate::text(std::int64_t nowMs) const {
    const int p = percent();
    std::string line = std::to_string(p) + " %";
    const std::int64_t elapsedMs = nowMs - startMs_;
    if (elapsedMs < 1000 || runBytes_ <= 0)
        return line;
    const double seconds = double(elapsedMs) / 1000.0;
    line += " · " + decimalText(double(runBytes_) / 1e6 / seconds) + " MB/s";
    const double f = fraction();
    if (f > 0.0 && f < 1.0) {
        // Assumes the rest goes at the pace so far: 30 seconds for a quarter leave 30 * 0.75 /
        // 0.25 = 90, shown as "1:30". The check above keeps f = 0 out of the division.
        const double left = seconds * (1.0 - f) / f;
        line += " · noch " + durationText(static_cast<std::int64_t>(left + 0.5));
    }
    return line;
}

// Only a call let through moves lastMs_, so refused calls do not push the next redraw back. With
// an interval of 33, calls at 0, 20 and 40 give yes, no, yes.
bool RefreshThrottle::due(std::int64_t nowMs) {
    if (primed_ && nowMs - lastMs_ < intervalMs_)
        return false;
    primed_ = true;
    lastMs_ = nowMs;
    return true;
}
