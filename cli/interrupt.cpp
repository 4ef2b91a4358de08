// The SIGINT counter of the batch run: see interrupt.h.
#include "cli/interrupt.h"

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t interruptsSeen = 0;

extern "C" void countInterrupt(int) {
    interruptsSeen = interruptsSeen + 1;
    // After the second the user may want out at once: give the signal back
    // its default action (signal() is safe to call here).
    if (interruptsSeen >= 2)
        std::signal(SIGINT, SIG_DFL);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    interruptsSeen = 0;
    struct sigaction action {};
    action.sa_handler = countInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a terminal read waiting for a disk answers Cancel
    sigaction(SIGINT, &action, &previous_);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previous_, nullptr);
}

int interruptCount() {
    return interruptsSeen;
}
