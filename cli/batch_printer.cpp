// The command line's view of a batch run: see batch_printer.h.
#include "cli/batch_printer.h"

#include <csignal>
#include <utility>

#include "cli/cli_texts.h"
#include "cli/printable.h"

namespace {

// Shows a batch run on the console while it runs, and turns its result into a closing text and an
// exit status. The observer's callbacks set the archive prefix, feed the progress line and print
// reports; its stop and cancel queries poll the interrupt state and print each notice once.
// batchSummary and batchExitCode share nothing with the observer and work from the finished
// result.
constexpr int kExitFailed = 1;
// Shell convention: a run ended by a signal exits with 128 plus its number, so SIGINT (2) gives
// 130.
constexpr int kExitBySignal = 128;

std::string archiveCount(int n) {
    return std::to_string(n) + " " + (n == 1 ? clitext::kArchiveSingular : clitext::kArchivePlural);
}

// Joins the names in result order with ", "; the text is empty if no archive has that state.
std::string namesIn(const BatchResult& result, ArchiveState state) {
    std::string text;
    for (const ArchiveResult& archive : result.archives)
        if (archive.state == state)
            text += (text.empty() ? "" : ", ") + printable(archive.name, false);
    return text;
}

}  // namespace

ConsoleBatchObserver::ConsoleBatchObserver(BatchConsole& console, ProgressLine& progress,
                                           std::function<InterruptState()> interrupts)
    : console_(console), progress_(progress), interrupts_(std::move(interrupts)) {}

void ConsoleBatchObserver::archiveStarting(int number, int count, const ArchiveResult& archive) {
    console_.setArchive(archive.name);
    progress_.startArchive(number, count, printable(archive.name, false));
}

void ConsoleBatchObserver::archiveProgress(ProgressType kind, const std::string&,
                                           std::int64_t amount) {
    // The total is set once known, while BytesDone amounts are increments that add up. Other kinds
    // leave the line alone.
    if (kind == ProgressType::ByteTotalKnown)
        progress_.setTotal(amount);
    else if (kind == ProgressType::BytesDone)
        progress_.addBytes(amount);
}

void ConsoleBatchObserver::archiveReport(const ArchiveResult* archive,
                                         const ArchiveReport& report) {
    // The prefix is set anew for each report; a null archive marks one that belongs to no single
    // archive and clears the prefix.
    console_.setArchive(archive != nullptr ? archive->name : std::string());
    if (report.severity == ReportSeverity::Info) {
        // The engine's notices are the archive comment: shown, as other
        // extractors do; the component's are load and copy captions. The
        // run's own say what it did beyond unpacking (nested archives,
        // removed parts, archives done already).
        if (report.origin != ReportSource::Component && !report.text.empty())
            console_.printLine(report.text);
        return;
    }
    if (report.origin == ReportSource::Engine) {
        const char* kind =
            report.severity == ReportSeverity::Error ? clitext::kError : clitext::kWarning;
        console_.printLine(kind + std::to_string(report.id) + ": " + report.text);
    } else {
        console_.printLine(report.text);
    }
}

void ConsoleBatchObserver::archiveFinished(const ArchiveResult&) {
    progress_.clear();
    console_.setArchive({});
}

// Runs from the pump handler as well as from both queries, so the flags keep a notice from
// repeating. They are set before printing, so even a nested call would stay silent. The first
// interrupt prints the first notice and the second the other; a terminating signal skips straight
// to the second notice.
void ConsoleBatchObserver::checkInterrupts() {
    const InterruptState state = interrupts_();
    if ((state.interrupts >= 1 || state.terminatingSignal != 0) && !stopNoticeShown_) {
        stopNoticeShown_ = true;
        if (state.terminatingSignal == 0)
            console_.printLine(clitext::kFirstInterrupt);
    }
    if ((state.interrupts >= 2 || state.terminatingSignal != 0) && !cancelNoticeShown_) {
        cancelNoticeShown_ = true;
        console_.printLine(clitext::kSecondInterrupt);
    }
}

// One interrupt is enough to stop the run, whereas cancelRequested needs two. A terminating signal
// satisfies both.
bool ConsoleBatchObserver::stopRequested() {
    checkInterrupts();
    const InterruptState state = interrupts_();
    return state.interrupts >= 1 || state.terminatingSignal != 0;
}

bool ConsoleBatchObserver::cancelRequested() {
    checkInterrupts();
    const InterruptState state = interrupts_();
    return state.interrupts >= 2 || state.terminatingSignal != 0;
}

// Appended piece by piece: GCC 12 at -O3 reports a false overlap
// (-Wrestrict) for "literal" + a temporary string here.
std::string batchSummary(const BatchResult& result) {
    std::string text;
    // Covers a run that was stopped as well as one with an archive left in the Stopped state.
    if (result.stopped || result.count(ArchiveState::Stopped) > 0)
        text.append(clitext::kStoppedText).append("\n");
    text.append(archiveCountLine(result));
    if (result.count(ArchiveState::Failed) > 0)
        text.append(": ").append(namesIn(result, ArchiveState::Failed));
    text.append("\n").append(fileCountLine(result)).append("\n");
    if (result.count(ArchiveState::Stopped) > 0)
        text.append(clitext::kCancelledArchive)
            .append(namesIn(result, ArchiveState::Stopped))
            .append("\n");
    const int skipped = result.count(ArchiveState::Skipped);
    if (skipped > 0)
        text.append(archiveCount(skipped)).append(clitext::kSkipped).append("\n");
    if (result.testOnly)
        return text;  // a test wrote nothing anywhere
    text.append(clitext::kTargetFolder)
        .append("\"")
        .append(printable(result.baseFolder, false))
        .append("\"\n");
    return text;
}

int batchExitCode(const BatchResult& result, const InterruptState& interrupts) {
    // A terminating signal outranks the result, even a successful one.
    if (interrupts.terminatingSignal != 0)
        return kExitBySignal + interrupts.terminatingSignal;
    // An interrupt counts only if it cut something short. If it arrives during the last archive
    // and that one still finishes, the result alone decides between 0 and 1.
    if (interrupts.interrupts >= 1 && (result.stopped || result.count(ArchiveState::Stopped) > 0))
        return kExitBySignal + SIGINT;
    return result.success() ? 0 : kExitFailed;
}
