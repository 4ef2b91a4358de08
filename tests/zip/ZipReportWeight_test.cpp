// How one OnMessage call of the component is weighed: which reports come from
// the component's table and which from the engine, and which spoil an archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/volumes/linux_volumes.h"
#include "tests/fakes/fake_toolkit.h"
#include "zip/ZipReportWeight.h"

namespace {

// One report reaching OnMessage: from the component's table (ReportMessage),
// from the engine (through the real callback), or a caption of the rejoin.
enum class Source { Component, Engine, RejoinCaption };

struct WeighRow {
    const char* name;
    int earlierId;  // a component report made before, 0 for none
    Source source;
    int code;  // the component's id, or the engine's message code
    ReportOrigin origin;
    ReportSeverity severity;
};

class WeighTable : public ::testing::TestWithParam<WeighRow> {};

void engineMessage(TZipArchiver& archiver, int code, const std::string& text) {
    UnpackerCallbackRecord record{};
    record.CallerObject = &archiver;
    record.Action = UNPACKER_ACTION_MESSAGE;
    record.MessageCode = code;
    text.copy(record.MessageText, sizeof record.MessageText - 1);
    TZipArchiver::EngineCallback(&record);
}

TEST_P(WeighTable, OriginAndSeverity) {
    const WeighRow& row = GetParam();
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    if (row.earlierId != 0)
        archiver.ReportMessage(row.earlierId);
    std::vector<ZipReportWeight> seen;
    archiver.OnMessage = [&](TZipArchiver& sender, int errCode, const std::string& text) {
        seen.push_back(WeighZipReport(sender, errCode, text));
    };
    switch (row.source) {
        case Source::Component:
            archiver.ReportMessage(row.code);
            break;
        case Source::Engine:
            engineMessage(archiver, row.code, "Dies ist der Archivkommentar.");
            break;
        case Source::RejoinCaption:
            archiver.OnMessage(archiver, 0, "Kopiere von:teil.txt");
            break;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].origin, row.origin);
    EXPECT_EQ(seen[0].severity, row.severity);
}

INSTANTIATE_TEST_SUITE_P(
    Zip, WeighTable,
    ::testing::Values(WeighRow{"NotAnArchive", 0, Source::Component, 11036, ReportOrigin::Component,
                               ReportSeverity::Error},
                      WeighRow{"SameFaultTwice", 11036, Source::Component, 11036,
                               ReportOrigin::Component, ReportSeverity::Error},
                      WeighRow{"EngineMissing", 0, Source::Component, 10704,
                               ReportOrigin::Component, ReportSeverity::Error},
                      WeighRow{"TrailingData", 0, Source::Component, 10204, ReportOrigin::Component,
                               ReportSeverity::Warning},
                      WeighRow{"StructureWarning", 0, Source::Component, 10203,
                               ReportOrigin::Component, ReportSeverity::Warning},
                      WeighRow{"EntryCountWarning", 0, Source::Component, 10206,
                               ReportOrigin::Component, ReportSeverity::Warning},
                      WeighRow{"EngineLoaded", 0, Source::Component, 10701, ReportOrigin::Component,
                               ReportSeverity::Info},
                      // The comment arrives as a notice that stores its text but keeps the
                      // id of the structure warning made while the directory was read.
                      WeighRow{"CommentAfterWarning", 10203, Source::Engine, 0,
                               ReportOrigin::Engine, ReportSeverity::Info},
                      WeighRow{"CommentAfterFault", 11036, Source::Engine, 0, ReportOrigin::Engine,
                               ReportSeverity::Info},
                      WeighRow{"RejoinCaption", 10204, Source::RejoinCaption, 0,
                               ReportOrigin::Component, ReportSeverity::Info},
                      WeighRow{"EngineCrcError", 0, Source::Engine, 25, ReportOrigin::Engine,
                               ReportSeverity::Error},
                      WeighRow{"EngineJobError", 0, Source::Engine, 3, ReportOrigin::Engine,
                               ReportSeverity::Error},
                      WeighRow{"EngineFileKept", 0, Source::Engine, 40, ReportOrigin::Engine,
                               ReportSeverity::Warning},
                      WeighRow{"EngineHighBitsError", 0, Source::Engine, 0x300 | 24,
                               ReportOrigin::Engine, ReportSeverity::Error}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeighComponent, FilledPlaceholdersStillMatchTheirId) {
    FakeToolkit toolkit;
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    ZipReportWeight seen;
    archiver.OnMessage = [&](TZipArchiver& sender, int errCode, const std::string& text) {
        seen = WeighZipReport(sender, errCode, text);
    };
    archiver.ReportException(EZipArchiver::ForMessageNumber(11038, 3));
    EXPECT_EQ(seen.origin, ReportOrigin::Component);
    EXPECT_EQ(seen.code, 11038);
    EXPECT_EQ(seen.severity, ReportSeverity::Error);

    // A text without placeholder that carries a detail (the folder of a full disk).
    seen = {};
    archiver.ReportException(
        EZipArchiver::ForMessageWithDetail(ZipMessage::DiskFull, ": /tmp/\nBitte Platz schaffen."));
    EXPECT_EQ(seen.origin, ReportOrigin::Component);
    EXPECT_EQ(seen.code, 11032);
    EXPECT_EQ(seen.severity, ReportSeverity::Error);
}

}  // namespace
