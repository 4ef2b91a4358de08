// Ctrl-C during a batch run. The handler only counts; the run reads the
// count between archives (first Ctrl-C: stop after the current archive) and
// at every engine callback (second: cancel the current archive). A third
// Ctrl-C ends the program the usual way.
#pragma once

#include <csignal>

// Installs the counting handler for SIGINT and puts the previous one back
// when it goes out of scope. The count starts at 0.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    struct sigaction previous_ {};
};

// How many times SIGINT arrived since the guard was installed.
int interruptCount();
