// The Ctrl-C counter of the batch run and its handler.
#include <gtest/gtest.h>

#include <csignal>

#include "cli/interrupt.h"

namespace {

int previousCalls = 0;
extern "C" void countPrevious(int) {
    ++previousCalls;
}

TEST(InterruptGuard, CountsAndPutsThePreviousHandlerBack) {
    std::signal(SIGINT, countPrevious);
    {
        InterruptGuard guard;
        EXPECT_EQ(interruptCount(), 0);
        std::raise(SIGINT);
        EXPECT_EQ(interruptCount(), 1);
        std::raise(SIGINT);
        EXPECT_EQ(interruptCount(), 2);
        // A third would now end the process: the handler gave SIGINT back.
        struct sigaction now {};
        sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
    std::raise(SIGINT);
    EXPECT_EQ(previousCalls, 1);
    {
        InterruptGuard again;
        EXPECT_EQ(interruptCount(), 0);  // every run starts from nothing
    }
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
