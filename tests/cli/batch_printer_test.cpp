// The command line's view of a batch run: the summary and exit status made
// from the results, reports printed once under the archive's name with
// control characters replaced, and the progress line cleared before a line.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "batch/batch_run.h"
#include "cli/batch_printer.h"
#include "tests/batch/scripted_archiver.h"
#include "tests/fakes/temp_folder.h"

namespace {

ArchiveResult archive(const std::string& name, ArchiveState state, int written, int kept = 0) {
    ArchiveResult a;
    a.name = name;
    a.state = state;
    a.written = written;
    a.kept = kept;
    return a;
}

// Takes the list by value and moves it into the result. testOnly keeps its default here, and the
// base folder is fixed with its closing slash because the expected summaries quote it in that
// form.
BatchResult resultOf(std::vector<ArchiveResult> archives, bool stopped = false) {
    BatchResult r;
    r.baseFolder = "/data/out/";
    r.archives = std::move(archives);
    r.stopped = stopped;
    return r;
}

// Keeps the base folder that resultOf sets, yet the two test rows expect no Zielverzeichnis line:
// testOnly alone has to switch the wording and drop that line.
BatchResult testRun(std::vector<ArchiveResult> archives) {
    BatchResult r = resultOf(std::move(archives));
    r.testOnly = true;
    return r;
}

struct SummaryRow {
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    BatchResult result;
    // Goes to batchExitCode only. batchSummary does not get it, so the abort line in an expected
    // summary has to come from the result itself.
    InterruptState signals;
    std::string summary;
    int exitCode;
};

class SummaryTable : public ::testing::TestWithParam<SummaryRow> {};

// Compares the whole text, so the order of the lines, singular and plural forms and the final
// newline all count. The exit code is checked separately, which lets one row hold "keine Fehler"
// together with a non-zero code.
TEST_P(SummaryTable, CountsFromTheResults) {
    EXPECT_EQ(batchSummary(GetParam().result), GetParam().summary);
    EXPECT_EQ(batchExitCode(GetParam().result, GetParam().signals), GetParam().exitCode);
}

// AllUnpacked writes 3 + 1 = 4 files, and an archive with warnings still counts as unpacked.
// EverythingKept exits with 1 although no archive failed: nothing was written and 10 files were
// kept. ResumedRunWithEverythingDone writes nothing either but exits with 0, its archives being
// AlreadyDone. The stopped rows follow the shell custom of 128 plus the signal number, so 130 is
// 128 + 2 for SIGINT. In the faulty test run the failed archive's file counts too: 4 + 1 = 5.
// SomeFailed replaces only the escape byte; the rest of the sequence stays as text.
INSTANTIATE_TEST_SUITE_P(
    Cli, SummaryTable,
    ::testing::Values(
        SummaryRow{"AllUnpacked",
                   resultOf({archive("a.zip", ArchiveState::Unpacked, 3),
                             archive("b.zip", ArchiveState::UnpackedWithWarnings, 1)}),
                   {},
                   "2 von 2 Zip-Dateien entpackt, keine Fehler\n"
                   "4 Dateien geschrieben, 0 vorhandene behalten\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   0},
        SummaryRow{"SomeFailed",
                   resultOf({archive("a.zip", ArchiveState::Unpacked, 3),
                             archive("sub/\x1b[2Jb.zip", ArchiveState::Failed, 0),
                             archive("c.zip", ArchiveState::Failed, 0)}),
                   {},
                   "1 von 3 Zip-Dateien entpackt, 2 mit Fehlern: sub/?[2Jb.zip, c.zip\n"
                   "3 Dateien geschrieben, 0 vorhandene behalten\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   1},
        SummaryRow{"EverythingKept",
                   resultOf({archive("a.zip", ArchiveState::UnpackedWithWarnings, 0, 10)}),
                   {},
                   "1 von 1 Zip-Datei entpackt, keine Fehler\n"
                   "0 Dateien geschrieben, 10 vorhandene behalten\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   1},
        SummaryRow{"StoppedByCtrlC",
                   resultOf({archive("a.zip", ArchiveState::Unpacked, 1),
                             archive("b.zip", ArchiveState::Skipped, 0),
                             archive("c.zip", ArchiveState::Skipped, 0)},
                            true),
                   {1, 0},
                   "Sie haben den Entpackvorgang abgebrochen.\n"
                   "1 von 3 Zip-Dateien entpackt, keine Fehler\n"
                   "1 Datei geschrieben, 0 vorhandene behalten\n"
                   "2 Zip-Dateien übersprungen\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   130},
        SummaryRow{"CancelledBySigterm",
                   resultOf({archive("a.zip", ArchiveState::Stopped, 0),
                             archive("b.zip", ArchiveState::Skipped, 0)},
                            true),
                   {0, SIGTERM},
                   "Sie haben den Entpackvorgang abgebrochen.\n"
                   "0 von 2 Zip-Dateien entpackt, keine Fehler\n"
                   "0 Dateien geschrieben, 0 vorhandene behalten\n"
                   "Abgebrochen: a.zip\n"
                   "1 Zip-Datei übersprungen\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   128 + SIGTERM},
        SummaryRow{"ResumedRunWithEverythingDone",
                   resultOf({archive("a.zip", ArchiveState::AlreadyDone, 0),
                             archive("b.zip", ArchiveState::AlreadyDone, 0)}),
                   {},
                   "0 von 2 Zip-Dateien entpackt, 2 bereits entpackt, keine Fehler\n"
                   "0 Dateien geschrieben, 0 vorhandene behalten\n"
                   "Zielverzeichnis: \"/data/out/\"\n",
                   0},
        SummaryRow{"TestRunWithAFaultyArchive",
                   testRun({archive("a.zip", ArchiveState::Tested, 4),
                            archive("b.zip", ArchiveState::Failed, 1)}),
                   {},
                   "1 von 2 Zip-Dateien getestet, 1 fehlerhaft: b.zip\n"
                   "5 Dateien geprüft\n",
                   1},
        SummaryRow{"TestRunClean",
                   testRun({archive("a.zip", ArchiveState::Tested, 1)}),
                   {},
                   "1 von 1 Zip-Datei getestet, keine Fehler\n"
                   "1 Datei geprüft\n",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Drives BatchExtractor and ConsoleBatchObserver with a scripted archiver. Console and progress
// line write to the one stream err, so a test can check the order in which their output is mixed.
class ConsoleRunTest : public ::testing::Test {
  protected:
    ConsoleRunTest() {
        settings.sourceFolder = dir / "src";
        settings.baseFolder = dir / "out";
    }
    // Creates each named file in the source folder before making its batch item. The archiver
    // comes from the test, which has to fill its scripts before calling this.
    BatchResult run(ScriptedArchiver& archiver, BatchConsole& console, ProgressLine& line,
                    const std::vector<std::string>& names) {
        std::vector<BatchItem> items;
        for (const std::string& name : names) {
            dir.file("src/" + name);
            items.push_back(batchItemFor(settings.sourceFolder, name));
        }
        // The lambda reads the fixture's signals on each call instead of holding a copy, so a
        // value set from inside a running callback is seen at the next query.
        ConsoleBatchObserver observer(console, line, [this] { return signals; });
        BatchExtractor extractor(archiver, observer);
        return extractor.run(settings, items);
    }
    std::string src(const std::string& name) const { return settings.sourceFolder + "/" + name; }

    TempFolder dir{"ravelbox-cli"};
    BatchSettings settings;
    InterruptState signals;
    std::ostringstream err;
};

TEST_F(ConsoleRunTest, ReportsArePrintedOnceUnderTheArchiveName) {
    ProgressLine line(err, false, 80);
    BatchConsole console(nullptr, err, line);
    ScriptedArchiver archiver(console);
    // One control character sits in the archive's name and another in a report text. The last
    // report is an Info from the component, which the expected output lacks.
    archiver.scripts[src("b\x07.zip")].onRun = {
        engineReport(ReportSeverity::Error, 25, "f.txt: CRC-Fehler"),
        engineReport(ReportSeverity::Warning, 40, "g.txt: behalten"),
        engineReport(ReportSeverity::Info, 0, "Kommentar\x1b]0;x"),
        {ReportOrigin::Component, 10105, ReportSeverity::Info, "Kopiere von:"}};
    run(archiver, console, line, {"a.zip", "b\x07.zip"});
    // Equality on the whole stream shows several things at once: a.zip, which has no script, adds
    // no line; an engine Info carries neither a severity word nor a number; the component's
    // caption is left out. Each control byte turns into one question mark.
    EXPECT_EQ(err.str(),
              "b?.zip: Fehler 25: f.txt: CRC-Fehler\n"
              "b?.zip: Warnung 40: g.txt: behalten\n"
              "b?.zip: Kommentar?]0;x\n");
}

TEST_F(ConsoleRunTest, SecondInterruptIsAnnouncedAndCancels) {
    ProgressLine line(err, false, 80);
    BatchConsole console(nullptr, err, line);
    ScriptedArchiver archiver(console);
    archiver.scripts[src("a.zip")].callbacks = 4;
    // The count goes from 0 straight to 2 at the second callback, as if both presses of Ctrl-C
    // fell between two checks. Both announcements are still expected, so the first may not be
    // skipped when the count jumps.
    archiver.scripts[src("a.zip")].atCallback = [this](int i) {
        if (i == 1)
            signals.interrupts = 2;
    };
    BatchResult result = run(archiver, console, line, {"a.zip", "b.zip"});
    EXPECT_EQ(archiver.cancelledRuns, std::vector<std::string>{src("a.zip")});
    EXPECT_EQ(result.archives[0].state, ArchiveState::Stopped);
    EXPECT_NE(err.str().find("a.zip: Abbruch, sobald die begonnenen Zip-Dateien fertig sind"),
              std::string::npos);
    EXPECT_NE(err.str().find("a.zip: Die begonnenen Zip-Dateien werden abgebrochen."),
              std::string::npos);
    EXPECT_EQ(batchExitCode(result, signals), 130);
}

TEST_F(ConsoleRunTest, ProgressLineIsClearedBeforeEveryMessageLine) {
    ProgressLine line(err, true, 80);
    BatchConsole console(nullptr, err, line);
    ScriptedArchiver archiver(console);
    archiver.scripts[src("b.zip")].onRun = {
        engineReport(ReportSeverity::Error, 24, "x: Daten beschädigt")};
    archiver.scripts[src("b.zip")].total = 2048;
    run(archiver, console, line, {"a.zip", "b.zip"});
    std::string text = err.str();
    std::size_t drawn = text.find("\rZip-Datei 2 von 2: b.zip");
    std::size_t message = text.find("b.zip: Fehler 24: x: Daten beschädigt\n");
    ASSERT_NE(drawn, std::string::npos) << text;
    ASSERT_NE(message, std::string::npos) << text;
    std::string between = text.substr(drawn, message - drawn);
    ASSERT_EQ(between.back(), '\r');
    // Starting at size - 2 steps over the final carriage return and lands on the one that opens
    // the blanking. From there up to the last index only spaces may stand, so find_first_not_of
    // returns size - 1; a leftover letter would give a smaller index.
    std::size_t blankStart = between.rfind('\r', between.size() - 2);
    EXPECT_EQ(between.find_first_not_of(' ', blankStart + 1), between.size() - 1) << between;
    // The text after the last newline is what a terminal would still show. A message was found
    // above, so a newline exists.
    std::string tail = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(tail.find_first_not_of(" \r"), std::string::npos) << tail;
}

}  // namespace
