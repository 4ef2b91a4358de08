// Signals during a batch run. The handlers only count; the run reads the
// counts between archives (first Ctrl-C: stop after the current archive) and
// at every engine callback (second Ctrl-C: cancel the current archive). A
// terminating signal (SIGTERM, SIGHUP) counts as a second Ctrl-C: the current
// archive is cancelled, its temporary files removed, the summary printed and
// the program ends with 128 + the signal. SIGPIPE is ignored, so a closed
// output is a plain write error. A third Ctrl-C, or a second terminating
// signal, ends the program the usual way.
#pragma once

#include <csignal>

// Installs the counting handlers and puts the previous ones back when it
// goes out of scope. The counts start at 0.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    struct sigaction previousHup_ {};
    struct sigaction previousPipe_ {};
};

// How many times SIGINT arrived since the guard was installed.
int interruptCount();

// The terminating signal other than SIGINT that arrived since the guard was
// installed, or 0.
int terminatingSignal();
