// The batch mode of the command line: see batch_mode.h.
#include "cli/batch_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/batch_console.h"
#include "cli/batch_run.h"
#include "cli/cli_texts.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/zip_batch_archiver.h"
#include "platform/volumes/linux_volumes.h"
#include "support/cdialog.h"
#include "support/cfile.h"

namespace {

constexpr int kExitUsage = 2;

// The extraction changes the process's current folder for every archive and
// leaves it there; the caller gets its own back when the run is over.
class CurrentFolderGuard {
  public:
    CurrentFolderGuard() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentFolderGuard() {
        if (fd_ >= 0) {
            if (::fchdir(fd_) != 0) {
                // Nothing sensible is left to do: the run is over either way.
            }
            ::close(fd_);
        }
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

  private:
    int fd_;
};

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
    streams.err << "ravelbox: " << text << '\n';
    return kExitUsage;
}

// "-p -": the password is read from the terminal (or the first input line)
// instead of standing in the process list.
bool resolvePassword(const CliOptions& options, const CliStreams& streams, std::string& password) {
    password = options.password;
    if (!options.passwordGiven || options.password != "-")
        return true;
    if (streams.terminalIn == nullptr)
        return false;
    streams.err << clitext::kPasswordPrompt << std::flush;
    bool read = static_cast<bool>(std::getline(*streams.terminalIn, password));
    streams.err << '\n';
    return read;
}

}  // namespace

int runBatchMode(const CliOptions& options, const CliStreams& streams) {
    if (options.source.empty())
        return usageError(streams, clitext::kNoFolder);
    if (!direxists(options.source))
        return usageError(streams, clitext::kFolderNotFound);

    BatchSettings settings;
    settings.source = absoluteFolder(options.source);
    settings.base = options.dest.empty() ? settings.source : absoluteFolder(options.dest);
    settings.layout = options.layout;
    settings.folderNames = options.folderNames;
    settings.overwrite = options.overwrite;

    std::vector<std::string> archives = listArchives(settings.source, options.recurse);
    if (archives.empty())
        return usageError(streams, clitext::kNoArchives);
    forcedirs(settings.base);
    if (!direxists(settings.base))
        return usageError(streams, clitext::kBaseNotCreated + settings.base);
    if (!resolvePassword(options, streams, settings.password))
        return usageError(streams, clitext::kNoPasswordInput);

    ProgressLine progress(streams.err, streams.errIsTerminal && !options.quiet,
                          streams.terminalWidth);
    BatchConsole console(streams.terminalIn, streams.err, progress);
    LinuxVolumes volumes;
    ZipBatchArchiver archiver(console, volumes);
    archiver.SetNameEncoding(options.nameEncoding);
    CurrentFolderGuard keepCurrentFolder;
    InterruptGuard interrupts;
    BatchRun run(archiver, console, progress, [] { return interruptCount(); });
    BatchOutcome outcome = run.run(settings, archives);
    if (!options.quiet)
        streams.out << batchSummary(outcome) << std::flush;
    return outcome.exitCode();
}
