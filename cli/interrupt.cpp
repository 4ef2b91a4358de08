// The signal counters of the batch run: see interrupt.h.
#include "cli/interrupt.h"

namespace {

// The only state the signal handlers touch.
volatile std::sig_atomic_t interruptsSeen = 0;
volatile std::sig_atomic_t terminatedBy = 0;

extern "C" void countInterrupt(int) {
    interruptsSeen = interruptsSeen + 1;
    // After the second the user may want out at once: give the signal back
    // its default action (signal() is safe to call here).
    if (interruptsSeen >= 2)
        std::signal(SIGINT, SIG_DFL);
}

extern "C" void noteTermination(int signal) {
    terminatedBy = signal;
    std::signal(signal, SIG_DFL);  // a second one ends the program at once
}

void install(int signal, void (*handler)(int), struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a terminal read waiting for a disk answers Cancel
    sigaction(signal, &action, &previous);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    interruptsSeen = 0;
    terminatedBy = 0;
    install(SIGINT, countInterrupt, previousInt_);
    install(SIGTERM, noteTermination, previousTerm_);
    install(SIGHUP, noteTermination, previousHup_);
    install(SIGPIPE, SIG_IGN, previousPipe_);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGHUP, &previousHup_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

int interruptCount() {
    return interruptsSeen;
}

int terminatingSignal() {
    return terminatedBy;
}
