// The terminal progress line: see progress_line.h.
#include "cli/progress_line.h"
#include "cli/cli_texts.h"

#include <algorithm>
#include <array>

namespace {

// Redrawing more often than this only makes the terminal flicker.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), taking each as one column:
// "für" has four bytes and width 3.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The last `columns` characters of `text`, cut at a character boundary.
std::string tailColumns(const std::string& text, std::size_t columns) {
    std::size_t start = text.size();
    std::size_t taken = 0;
    // Only a character's first byte raises the count, so the loop cannot stop inside one. A
    // shorter text comes back whole.
    while (start > 0 && taken < columns) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            ++taken;
    }
    return text.substr(start);
}

}  // namespace

// 1536 gives whole 1 and tenth 512 / 102 = 5, so "1,5 KiB".
std::string formatBytes(std::int64_t bytes) {
    static constexpr std::array<const char*, 6> kUnits = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    std::int64_t unit = 1024;
    std::size_t index = 0;
    while (index + 1 < kUnits.size() && bytes / unit >= 1024) {
        unit *= 1024;
        ++index;
    }
    std::int64_t whole = bytes / unit;
    std::int64_t tenth = (bytes % unit) / (unit / 10);  // truncated, as the whole part
    // unit / 10 is rounded down, so the tenth can reach 10: for 2047 it is 1023 / 102 = 10, held
    // at 9.
    return std::to_string(whole) + "," + std::to_string(std::min<std::int64_t>(tenth, 9)) + " " +
           kUnits[index];
}

// The minimum of 20 also keeps the unsigned width_ - 1 in text() from wrapping around.
ProgressLine::ProgressLine(std::ostream& out, bool enabled, int width, Clock clock)
    : out_(out),
      enabled_(enabled),
      width_(static_cast<std::size_t>(std::max(width, 20))),
      clock_(std::move(clock)) {}

void ProgressLine::startArchive(int number, int count, const std::string& name) {
    number_ = number;
    count_ = count;
    name_ = name;
    totalKnown_ = false;
    total_ = 0;
    done_ = 0;
    // The rate is measured from here; setTotal() resets the bytes but not this time.
    started_ = clock_();
    draw(true);
}

void ProgressLine::setTotal(std::int64_t total) {
    totalKnown_ = true;
    total_ = std::max<std::int64_t>(total, 0);
    done_ = 0;
    draw(true);
}

void ProgressLine::addBytes(std::int64_t amount) {
    done_ += std::max<std::int64_t>(amount, 0);
    // Holds the count at the total, so the line cannot show more bytes done than there are.
    if (totalKnown_)
        done_ = std::min(done_, total_);
    draw(false);
}

void ProgressLine::clear() {
    if (!enabled_ || drawnWidth_ == 0)
        return;
    out_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
    // Zero means nothing is on the screen, which also lets the next draw() skip the redraw
    // interval.
    drawnWidth_ = 0;
}

std::string ProgressLine::rateText() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - started_);
    // Avoids dividing by zero in the first millisecond.
    if (elapsed.count() <= 0 || done_ == 0)
        return {};
    auto perSecond = static_cast<std::int64_t>(static_cast<long double>(done_) * 1000.0L /
                                               static_cast<long double>(elapsed.count()));
    return "  " + formatBytes(perSecond) + "/s";
}

std::string ProgressLine::text() const {
    std::string counter = translation::fill(clitext::kProgressArchive,
                                            {std::to_string(number_), std::to_string(count_)});
    std::string bytes;
    if (totalKnown_)
        bytes =
            "  " +
            translation::fill(clitext::kProgressBytes, {formatBytes(done_), formatBytes(total_)}) +
            rateText();
    std::size_t fixed = displayWidth(counter) + displayWidth(bytes);
    // One column stays free so the terminal does not wrap. With width 80 and 44 fixed columns, 35
    // remain: a longer name becomes "..." and its last 32 characters.
    std::size_t room = width_ - 1 > fixed ? width_ - 1 - fixed : 0;
    std::string name = name_;
    if (displayWidth(name) > room)
        name = room > 3 ? "..." + tailColumns(name, room - 3) : tailColumns(name, room);
    std::string line = counter + name + bytes;
    // Happens when counter and bytes alone are too wide; the end with the bytes is kept.
    if (displayWidth(line) > width_ - 1)
        line = tailColumns(line, width_ - 1);
    return line;
}

void ProgressLine::draw(bool force) {
    if (!enabled_)
        return;
    auto now = clock_();
    // Forced draws and the first after clear() are not held back.
    if (!force && drawnWidth_ != 0 && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    std::string line = text();
    std::size_t width = displayWidth(line);
    // Blanks out what a longer earlier line left behind: 60 columns followed by 52 need 8 spaces.
    std::string padding = width < drawnWidth_ ? std::string(drawnWidth_ - width, ' ') : "";
    out_ << '\r' << line << padding << std::flush;
    drawnWidth_ = std::max(width, drawnWidth_);  // the padding still covers the old line
}
