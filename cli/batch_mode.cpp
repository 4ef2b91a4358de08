// The batch mode of the command line: see batch_mode.h.
#include "cli/batch_mode.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "batch/archive_set.h"
#include "batch/batch_run.h"
#include "batch/zip_batch_archiver.h"
#include "cli/batch_console.h"
#include "cli/batch_passwords.h"
#include "cli/batch_preview.h"
#include "cli/batch_printer.h"
#include "cli/batch_sources.h"
#include "cli/cli_texts.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "cli/password_prompt.h"
#include "cli/printable.h"
#include "cli/progress_line.h"
#include "platform/volumes/linux_volumes.h"
#include "support/cdialog.h"
#include "support/cfile.h"

namespace {

constexpr int kExitUsage = 2;

// A folder made absolute against the current folder, once, before the
// extraction of the first archive moves the current folder elsewhere.
std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error);
    if (error)
        return folder;
    std::string text = path.lexically_normal().string();
    return text.size() > 1 ? trailingbackslash(text, false) : text;
}

int usageError(const CliStreams& streams, const std::string& text) {
    streams.err << streams.program << ": " << text << '\n';
    return kExitUsage;
}

// Writes the run's report; a failure is told on the error stream and
// makes the exit status 1 (the report was asked for).
bool writeReport(const std::string& file, const BatchResult& result, const CliStreams& streams) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << batchReportText(result);
    out.close();
    if (out)
        return true;
    streams.err << streams.program << ": " << clitext::kReportNotWritten << printable(file, false)
                << '\n';
    return false;
}

// What the run does beyond unpacking: test, resume, remove, nested archives.
void applyRunOptions(const CliOptions& options, BatchSettings& settings) {
    settings.testOnly = options.testOnly;
    settings.skipDone = options.skipDone;
    settings.afterSuccess = options.afterSuccess;
    settings.nestedDepth = options.nestedDepth;
    settings.nestedLimit = options.nestedLimit;
}

}  // namespace

int runBatchMode(const CliOptions& options, const CliStreams& streams) {
    if (options.sources.empty())
        return usageError(streams, clitext::kNoFolder);
    BatchSources sources = collectBatchSources(options.sources, options.recurse);
    if (!sources.error.empty())
        return usageError(streams, sources.error);
    // Sources in unrelated trees would make "/" the default base folder.
    if (options.dest.empty() && options.sources.size() > 1 && sources.root == "/")
        return usageError(streams, clitext::kNoCommonFolder);

    BatchSettings settings;
    settings.sourceFolder = sources.root;
    settings.baseFolder =
        options.dest.empty() ? settings.sourceFolder : absoluteFolder(options.dest);
    settings.layout = options.layout;
    settings.folderNames = options.folderNames;
    settings.conflict = options.conflict;
    settings.nameEncoding = options.nameEncoding;
    applyRunOptions(options, settings);
    settings.skipJunk = options.skipJunk;
    settings.includePatterns = options.includePatterns;
    settings.excludePatterns = options.excludePatterns;
    // No answer can come without a terminal: keep existing files, said once.
    if (settings.conflict == ConflictPolicy::Ask && streams.terminalIn == nullptr) {
        settings.conflict = ConflictPolicy::Skip;
        streams.err << streams.program << ": " << clitext::kAskWithoutTerminal << '\n';
    }

    const std::vector<BatchItem>& items = sources.items;
    if (items.empty())
        return usageError(streams, clitext::kNoArchives);
    if (options.dryRun)
        return runBatchPreview(options, settings, items, streams);
    if (!settings.testOnly)  // a test writes nothing
        forcedirs(settings.baseFolder);
    if (!settings.testOnly && !direxists(settings.baseFolder))
        return usageError(streams,
                          clitext::kBaseNotCreated + printable(settings.baseFolder, false));
    struct WipePasswords {
        BatchSettings& settings;
        ~WipePasswords() { wipeBatchPasswords(settings); }
    } wipePasswords{settings};
    const std::string passwordError = collectBatchPasswords(options, streams, settings);
    if (!passwordError.empty())
        return usageError(streams, passwordError);

    // The engine reads its limit from the environment at every job start.
    if (options.memoryLimitMiB > 0)
        ::setenv("RAVELBOX_MEMORY_LIMIT", std::to_string(options.memoryLimitMiB).c_str(), 1);

    ProgressLine progress(streams.err, streams.errIsTerminal && !options.quiet,
                          streams.terminalWidth);
    BatchConsole console(streams.terminalIn, streams.err, progress);
    LinuxVolumes volumes;
    ZipBatchArchiver archiver(console, volumes);
    InterruptGuard signals;
    auto interrupts = [] { return InterruptState{interruptCount(), terminatingSignal()}; };
    ConsoleBatchObserver observer(console, progress, interrupts);
    console.setPumpHandler(
        [](void* self) { static_cast<ConsoleBatchObserver*>(self)->checkInterrupts(); }, &observer);
    // --json: an object per archive on stdout as it finishes; the human
    // summary then goes to stderr with the messages.
    JsonBatchObserver jsonObserver(observer, streams.out);
    BatchObserver& shown = options.json ? static_cast<BatchObserver&>(jsonObserver) : observer;
    // The password questions of the run go to the terminal, echo off.
    const int echoFd =
        streams.terminalIn == &std::cin && ::isatty(STDIN_FILENO) != 0 ? STDIN_FILENO : -1;
    std::optional<PasswordPrompt> prompt;
    std::optional<PasswordPromptObserver> asking;
    if (settings.askPassword && streams.terminalIn != nullptr) {
        prompt.emplace(*streams.terminalIn, echoFd, streams.err, progress);
        asking.emplace(shown, *prompt);
    }
    BatchExtractor extractor(archiver, asking ? static_cast<BatchObserver&>(*asking) : shown);
    BatchResult result = extractor.run(settings, items);
    console.setPumpHandler(nullptr, nullptr);
    if (!options.quiet)
        (options.json ? streams.err : streams.out) << batchSummary(result) << std::flush;
    int exitCode = batchExitCode(result, interrupts());
    if (!options.reportFile.empty() && !writeReport(options.reportFile, result, streams) &&
        exitCode == 0)
        exitCode = 1;
    if (options.json)
        streams.out << summaryJsonLine(result, exitCode) << std::flush;
    return exitCode;
}
