// The progress display of a batch run on a terminal: one line, redrawn in
// place with a carriage return, showing the archive counter, its name, the
// bytes of the current archive and the rate. Off when the stream is not a
// terminal, so logs and pipes get message lines only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// "512 B", "1,5 KiB", "12,3 MiB", ... with a decimal comma; 64-bit throughout.
std::string formatBytes(std::int64_t bytes);

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `width` is the terminal's width in columns; the line stays one column
    // short of it so the terminal never wraps it.
    ProgressLine(
        std::ostream& out, bool enabled, int width,
        Clock clock = [] { return std::chrono::steady_clock::now(); });

    bool enabled() const { return enabled_; }

    void startArchive(int number, int count, const std::string& name);
    void setTotal(std::int64_t total);
    // Adds an increment; the count is held at the total, as the bar is.
    void addBytes(std::int64_t amount);

    // Removes the drawn line, so a message line can take its place; the next
    // update draws it again.
    void clear();

    // The text the line shows now, fitted to the width.
    std::string text() const;

  private:
    void draw(bool force);
    std::string rateText() const;

    std::ostream& out_;
    bool enabled_;
    std::size_t width_;
    Clock clock_;
    int number_ = 0;
    int count_ = 0;
    std::string name_;
    bool totalKnown_ = false;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point lastDraw_{};
    std::size_t drawnWidth_ = 0;
};
