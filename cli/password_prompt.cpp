// The terminal's password prompt of a batch run: see password_prompt.h.
#include "cli/password_prompt.h"

#include <termios.h>

#include "cli/cli_texts.h"
#include "cli/printable.h"

namespace {

// Turns the terminal's echo off for as long as it lives.
class EchoOff {
  public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (fd_ < 0 || ::tcgetattr(fd_, &saved_) != 0) {
            fd_ = -1;
            return;
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (fd_ >= 0)
            ::tcsetattr(fd_, TCSANOW, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    int fd_;
    termios saved_{};
};

}  // namespace

PasswordPrompt::PasswordPrompt(std::istream& in, int echoFd, std::ostream& err,
                               ProgressLine& progress)
    : in_(in), echoFd_(echoFd), err_(err), progress_(progress) {}

std::optional<std::string> PasswordPrompt::ask(const std::string& archiveName, int attempt) {
    progress_.clear();
    if (attempt > 1)
        err_ << clitext::kWrongPassword << '\n' << std::flush;
    return readHidden(translation::fill(clitext::kPasswordFor, {printable(archiveName, false)}));
}

// The echo goes off before the prompt shows: an answer typed as soon as it
// appears is never echoed, and the flush of earlier typing cannot eat it.
std::optional<std::string> PasswordPrompt::readHidden(const std::string& prompt) {
    std::string line;
    bool read = false;
    {
        EchoOff quiet(echoFd_);
        err_ << prompt << std::flush;
        read = static_cast<bool>(std::getline(in_, line));
    }
    // The typed line end was not echoed.
    err_ << '\n' << std::flush;
    if (!read) {
        // An interrupted read or the end of the input: this archive gets no
        // password; the next one may ask again.
        in_.clear();
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return std::nullopt;
    return line;
}
