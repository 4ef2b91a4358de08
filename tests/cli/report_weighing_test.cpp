// How reports of the real component and of the engine are weighed, and the
// Ctrl-C counter with its handler.
#include <gtest/gtest.h>

#include <csignal>

#include "cli/interrupt.h"
#include "cli/zip_batch_archiver.h"
#include "platform/volumes/linux_volumes.h"
#include "tests/fakes/fake_toolkit.h"

namespace {

// Checks how ZipBatchArchiver::Weigh sorts reports by origin and severity, and how SIGINT is
// counted while an InterruptGuard lives. In the table test an OnMessage handler weighs what it
// receives, whether the component raised it or the test called the handler itself. The signal test
// raises real signals in the test process, so its steps depend on their order and it ends by
// restoring the default action.
struct WeighRow {
    const char* name;
    int componentId;  // reported through ReportMessage first, 0 for none
    int errCode;      // the OnMessage code
    ReportOrigin origin;
    ReportSeverity severity;
};

class WeighTable : public ::testing::TestWithParam<WeighRow> {};

TEST_P(WeighTable, OriginAndSeverity) {
    const WeighRow& row = GetParam();
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    ArchiverReport seen;
    int calls = 0;
    // Has to be set before ReportMessage, since the handler is what fills `seen`.
    archiver.OnMessage = [&](TZipArchiver& sender, int errCode, const std::string& text) {
        seen = ZipBatchArchiver::Weigh(sender, errCode, text);
        ++calls;
    };
    if (row.componentId != 0)
        archiver.ReportMessage(row.componentId);
    // Component rows skip this call, because an engine text would overwrite the report in `seen`.
    // A row with both numbers 0 still makes it: that is the engine notice.
    if (row.errCode != 0 || row.componentId == 0)
        archiver.OnMessage(archiver, row.errCode, "name.txt: engine text");
    // Without a call, `seen` would hold no weighed report and the checks below would mean nothing.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(seen.origin, row.origin);
    EXPECT_EQ(seen.severity, row.severity);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, WeighTable,
    ::testing::Values(
        WeighRow{"NotAnArchive", 11036, 0, ReportOrigin::Component, ReportSeverity::Error},
        WeighRow{"NoArchiveGiven", 10102, 0, ReportOrigin::Component, ReportSeverity::Error},
        WeighRow{"EngineMissing", 10704, 0, ReportOrigin::Component, ReportSeverity::Error},
        WeighRow{"TrailingData", 10204, 0, ReportOrigin::Component, ReportSeverity::Warning},
        WeighRow{"StructureWarning", 10203, 0, ReportOrigin::Component, ReportSeverity::Warning},
        WeighRow{"EngineLoaded", 10701, 0, ReportOrigin::Component, ReportSeverity::Info},
        WeighRow{"EngineNotice", 0, 0, ReportOrigin::Engine, ReportSeverity::Info},
        WeighRow{"EngineCrcError", 0, 25, ReportOrigin::Engine, ReportSeverity::Error},
        WeighRow{"EngineJobError", 0, 3, ReportOrigin::Engine, ReportSeverity::Error},
        WeighRow{"EngineFileKept", 0, 40, ReportOrigin::Engine, ReportSeverity::Warning},
        WeighRow{"EngineHighBitsError", 0, 0x300 | 24, ReportOrigin::Engine,
                 ReportSeverity::Error}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeighComponent, EngineTextAfterAComponentFaultIsNotThatFault) {
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    // Leaves the id that the table weighs as a component error, so judging by the id alone would
    // give the wrong origin below.
    archiver.ReportMessage(11036);
    // The engine's notices store their text but keep the component's id.
    ArchiverReport report = ZipBatchArchiver::Weigh(archiver, 0, "f.txt: skipped");
    EXPECT_EQ(report.origin, ReportOrigin::Engine);
    EXPECT_EQ(report.severity, ReportSeverity::Info);
}

// A signal handler gets no context pointer, so the count has to be a global.
int previousCalls = 0;
extern "C" void countPrevious(int) {
    ++previousCalls;
}

TEST(InterruptGuard, CountsAndPutsThePreviousHandlerBack) {
    // Installed before the guard, so that there is a recognisable handler to put back.
    std::signal(SIGINT, countPrevious);
    {
        InterruptGuard guard;
        EXPECT_EQ(interruptCount(), 0);
        // raise returns only after the handler has run, so the count can be read at once.
        std::raise(SIGINT);
        EXPECT_EQ(interruptCount(), 1);
        std::raise(SIGINT);
        EXPECT_EQ(interruptCount(), 2);
        // A third would now end the process: the handler gave SIGINT back.
        struct sigaction now {};
        // With a null new action, sigaction only reads the current one.
        sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
    // The guard is gone. A count of exactly 1 shows that countPrevious is back and that the two
    // earlier signals did not reach it.
    std::raise(SIGINT);
    EXPECT_EQ(previousCalls, 1);
    {
        InterruptGuard again;
        EXPECT_EQ(interruptCount(), 0);  // every run starts from nothing
    }
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
