// The command line's entry points: argument dispatch, help, version, and the
// process's own streams for the program. See cli.h.
#include "cli/cli.h"

#include <string.h>  // explicit_bzero
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "batch/archive_set.h"
#include "cli/archive_listing.h"
#include "cli/batch_mode.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/json_output.h"
#include "cli/printable.h"
#include "platform/console/console_toolkit.h"
#include "platform/volumes/linux_volumes.h"
#include "support/translation.h"
#include "zip/ZipArch.h"
#include "zip/ZipEngineLink.h"
#include "zipformat/ByteSplitNames.h"

#ifndef RAVELBOX_VERSION
#define RAVELBOX_VERSION "0"
#endif

namespace {

constexpr int kExitUsage = 2;

// "@" stands for the program's name as it was called.
constexpr translation::Text kHelp = TRANSLATABLE(
    "cli",
    "Aufruf:\n"
    "  ravelbox                       den Assistenten (Fenster) starten\n"
    "  @ --batch QUELLE [QUELLE...] [Optionen]\n"
    "                                 alle *.zip in den Ordnern und die genannten\n"
    "                                 Zip-Dateien ohne Fenster entpacken, der Reihe nach\n"
    "  @ --list ARCHIV\n"
    "                                 Inhalt einer Zip-Datei anzeigen\n"
    "  @ -h | --help | -V | --version\n"
    "\n"
    "Optionen für --batch:\n"
    "  -r, --recurse                  auch Unterordner durchsuchen (inklusive Subdirs)\n"
    "  -d, --dest BASIS               Basisentpack-Verzeichnis (Vorgabe: der Ordner der\n"
    "                                 Quelle; bei mehreren ihr gemeinsamer Ordner)\n"
    "  --layout base|per-archive|smart\n"
    "                                 alle nach BASIS/, je Zip-Datei nach BASIS/Zipname/\n"
    "                                 (Vorgabe: per-archive) oder smart: ein Archiv mit\n"
    "                                 nur einem Ordner oder einer Datei direkt nach\n"
    "                                 BASIS/, sonst nach BASIS/Zipname/; nie in\n"
    "                                 Vorhandenes hinein, sondern \"Name (2)\"\n"
    "  --no-folder-names              Ordnernamen aus den Archiven nicht benutzen\n"
    "  --conflict REGEL               was mit existierenden Dateien geschieht: skip\n"
    "                                 (behalten, Vorgabe), overwrite (überschreiben),\n"
    "                                 rename (neue Datei als \"name (2).ext\"),\n"
    "                                 rename-existing (vorhandene Datei so umbenennen),\n"
    "                                 newer (nur durch neuere ersetzen), ask (auf dem\n"
    "                                 Terminal fragen; ohne Terminal wie skip)\n"
    "  --overwrite                    wie --conflict overwrite\n"
    "  --skip-junk                    __MACOSX/, ._*, .DS_Store, Thumbs.db und\n"
    "                                 desktop.ini auslassen\n"
    "  --include MUSTER               nur Einträge, deren Pfad auf MUSTER passt (* und ?;\n"
    "                                 mehrfach: einer der Muster)\n"
    "  --exclude MUSTER               Einträge auslassen, deren Pfad auf MUSTER passt\n"
    "                                 (mehrfach möglich)\n"
    "  -p, --password PASSWORT        Passwort für verschlüsselte Dateien;\n"
    "                                 \"-\" fragt es auf dem Terminal ab (dort dann\n"
    "                                 auch je Zip-Datei, die es nicht öffnet)\n"
    "  --password-file DATEI          weitere Passwörter, eines je Zeile; je Zip-Datei\n"
    "                                 wird das passende gesucht\n"
    "  --ask-password                 auf dem Terminal nach dem Passwort einer Zip-Datei\n"
    "                                 fragen, die keines öffnet (bis zu 3 Versuche)\n"
    "  -q, --quiet                    keine Fortschrittsanzeige, keine Zusammenfassung\n"
    "  --memory-limit MIB             höchstens MIB MiB Arbeitsspeicher je Zip-Datei\n"
    "                                 für die Entpack-Engine\n"
    "  --json                         maschinenlesbare Ausgabe (JSON) auf stdout, auch\n"
    "                                 für --list; Meldungen dann nur auf stderr\n"
    "  --report DATEI                 Protokoll des Laufs (UTF-8) in DATEI schreiben\n"
    "  --dry-run                      nur zeigen, wohin jede Zip-Datei käme (Einträge,\n"
    "                                 Bytes, vorhandene Dateien); nichts schreiben\n"
    "  --test                         jede Zip-Datei prüfen (CRC, Authentifizierung),\n"
    "                                 nichts schreiben\n"
    "  --skip-done                    Zip-Dateien überspringen, deren Ziel jeden Eintrag\n"
    "                                 mit Größe und Zeit schon enthält (bereits entpackt)\n"
    "  --trash-after                  fehlerfrei entpackte Zip-Dateien mit allen Teilen\n"
    "                                 in den Papierkorb verschieben\n"
    "  --delete-after                 ... stattdessen löschen\n"
    "  --nested N                     Zip-Dateien in Zip-Dateien bis zur Tiefe N neben\n"
    "                                 sich entpacken (inner.zip -> inner/; Vorgabe: 0)\n"
    "  --nested-limit BYTES           höchstens so viele Bytes aus verschachtelten\n"
    "                                 Archiven (auch 500M, 2G; Vorgabe: 10 x die Größe\n"
    "                                 der äußeren Zip-Datei)\n"
    "  --encoding NAME                Kodierung der Namen ohne UTF-8-Kennung (auch für\n"
    "                                 --list): auto, utf-8, cp437, cp850, cp852, cp866,\n"
    "                                 cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950\n"
    "                                 (Vorgabe: auto, aus den Namen erraten)\n"
    "\n"
    "Kurze Optionen lassen sich zusammenfassen (-rq), Werte auch als --dest=BASIS;\n"
    "nach -- ist alles eine Quelle.\n"
    "Strg+C hält an, sobald die begonnenen Zip-Dateien fertig sind, ein zweites\n"
    "Strg+C bricht sie ab; SIGTERM und SIGHUP brechen sie sofort ab.\n"
    "Rückgabewert: 0 alles entpackt, 1 Fehler in einer Zip-Datei oder nichts\n"
    "geschrieben, 2 falscher Aufruf oder Ordner abgelehnt, 128 + Signal bei Abbruch\n"
    "(130 durch Strg+C).\n");

// The libraries the loaded engine decodes with; empty for an engine without
// that optional entry.
std::string helpText(const std::string& program) {
    std::string text = kHelp;
    for (std::size_t at = text.find('@'); at != std::string::npos;
         at = text.find('@', at + program.size()))
        text.replace(at, 1, program);
    return text;
}

std::string engineLibraries() {
    auto entry = reinterpret_cast<GetUnpackerLibrariesFn>(
        ZipEngineLink::FindEngineEntry(ZipEngineLink::EngineModule, "GetUnpackerLibraries"));
    return entry != nullptr ? entry() : "";
}

void printVersion(const CliStreams& streams) {
    ConsoleToolkit toolkit(nullptr, streams.err);
    LinuxVolumes volumes;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);  // a missing engine is told as version 0 below
    archiver.SetDLLDirectory(ZipEngineLink::ProgramFolder());
    archiver.LoadEngine();
    std::int32_t engine = archiver.QueryEngineVersion();
    std::string libraries = engineLibraries();
    archiver.UnloadEngine();
    // The product's name and version, whatever the program was called.
    streams.out << "ravelbox " << RAVELBOX_VERSION << '\n'
                << clitext::kComponentVersion << archiver.VersionInfo() << '\n'
                << clitext::kEngineVersion
                << (engine != 0 ? std::to_string(engine) : clitext::kEngineNotFound.str()) << '\n';
    if (!libraries.empty())
        streams.out << clitext::kEngineLibraries << libraries << '\n';
}

// --list --json: the listing as one object on stdout; faults as in the
// human listing on stderr, and no object when the directory is unreadable.
int listArchiveAsJson(const CliOptions& options, Toolkit& questions, VolumeSystem& volumes,
                      const CliStreams& streams) {
    const ArchiveListing listing =
        readArchiveListing(options.archive, questions, volumes, options.nameEncoding);
    printListingFaults(options.archive, listing, streams.err);
    if (!listing.read)
        return 1;
    streams.out << listingJson(options.archive, listing) << '\n';
    return 0;
}

// The first piece of a byte-split set that is missing before the last one
// there ("x.zip.002" when x.zip.001 and x.zip.003 are); empty when none is or
// `archive` is no first piece. Without this the gap shows as a damaged archive.
std::string missingByteSplitPiece(const std::string& archive) {
    if (!zipformat::isFirstByteSplitPart(archive))
        return {};
    const std::size_t slash = archive.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : archive.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? archive : archive.substr(slash + 1);
    return batchItemFor(folder, name).missingPart;
}

int runListMode(const CliOptions& options, const CliStreams& streams) {
    if (options.archive.empty()) {
        streams.err << streams.program << ": " << clitext::kNoArchiveNamed << '\n';
        return kExitUsage;
    }
    LinuxVolumes volumes;
    // The reader passes over a missing file without a word, and opening a
    // FIFO would wait for a writer for ever.
    struct stat info {};
    if (::stat(options.archive.c_str(), &info) != 0) {
        streams.err << streams.program << ": " << clitext::kArchiveNotFound
                    << printable(options.archive, false) << '\n';
        return kExitUsage;
    }
    if (!S_ISREG(info.st_mode)) {
        streams.err << streams.program << ": " << clitext::kNotARegularFile
                    << printable(options.archive, false) << '\n';
        return kExitUsage;
    }
    const std::string missing = missingByteSplitPiece(options.archive);
    if (!missing.empty()) {
        streams.err << printable(options.archive, false) << ": " << clitext::kPart
                    << printable(missing, false) << clitext::kPartMissing << '\n';
        return 1;
    }
    ConsoleToolkit questions(streams.terminalIn, streams.err);
    if (options.json)
        return listArchiveAsJson(options, questions, volumes, streams);
    return listArchive(options.archive, questions, volumes, streams.out, streams.err,
                       options.nameEncoding);
}

int terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// Reads "-p -" before the run starts: from the terminal with echo off, or
// the first line of a redirected input.
std::string readHiddenPassword() {
    termios saved{};
    bool terminal = ::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    // The echo goes off before the prompt shows, so an answer typed as soon
    // as it appears is neither echoed nor flushed away.
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << clitext::kPasswordPrompt << std::flush;
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << '\n';
    }
    return password;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const CliStreams& streams) {
    CliParse parse = parseCommandLine(args);
    struct WipePassword {
        std::string& text;
        ~WipePassword() {
            if (!text.empty())
                explicit_bzero(text.data(), text.size());
        }
    } wipePassword{parse.options.password};
    if (!parse.ok()) {
        // One line, so a script's log shows the mistake and where to look.
        streams.err << streams.program << ": " << parse.error << " (" << clitext::kSeeHelp
                    << streams.program << " --help)\n";
        return kExitUsage;
    }
    switch (parse.options.mode) {
        case CliMode::Help:
            streams.out << helpText(streams.program);
            return 0;
        case CliMode::Version:
            printVersion(streams);
            return 0;
        case CliMode::List:
            return runListMode(parse.options, streams);
        case CliMode::Batch:
            return runBatchMode(parse.options, streams);
    }
    return kExitUsage;
}

namespace {

// Puts a password read from the terminal in place of a value "-" ("-p -",
// "--password=-", "-qp-"). An attached value is rewritten as
// "--password=..." (the rest of a group kept before it), so an empty
// password stays a value instead of taking the next argument.
// Returns whether it read one.
bool replaceDashPassword(std::vector<std::string>& args, const PasswordArgument& at) {
    const auto index = static_cast<std::ptrdiff_t>(at.index);
    std::string& arg = args[static_cast<std::size_t>(at.index)];
    if (arg.compare(at.offset, std::string::npos, "-") != 0)
        return false;
    std::string password = readHiddenPassword();
    struct Wipe {
        std::string& text;
        ~Wipe() {
            if (!text.empty())
                explicit_bzero(text.data(), text.size());
        }
    } wipe{password};
    if (at.offset == 0) {
        arg = password;
        return true;
    }
    const std::string group = arg.rfind("--", 0) == 0 ? "" : arg.substr(0, at.offset - 1);
    arg = "--password=";
    arg += password;
    if (group.size() > 1) {
        args.reserve(args.size() + 1);
        args.insert(args.begin() + index, group);
    }
    return true;
}

// Other users can read a process's arguments: the password is blanked there
// as soon as it has been copied.
void blankArgument(char* arg, std::size_t offset) {
    char* value = arg + offset;
    std::memset(value, 'x', std::strlen(value));
}

std::string calledName(const char* argv0) {
    std::string name = argv0 != nullptr ? std::filesystem::path(argv0).filename().string() : "";
    return name.empty() ? "ravelbox" : name;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PasswordArgument secret = findPasswordArgument(args);
    bool inTerminal = ::isatty(STDIN_FILENO) != 0;
    bool dashAnswered = false;
    if (secret.index >= 0) {
        blankArgument(argv[secret.index + 1], secret.offset);
        dashAnswered = replaceDashPassword(args, secret) && inTerminal;
    }
    CliStreams streams{inTerminal ? &std::cin : nullptr,
                       std::cout,
                       std::cerr,
                       ::isatty(STDERR_FILENO) != 0,
                       terminalColumns(STDERR_FILENO),
                       calledName(argc > 0 ? argv[0] : nullptr),
                       dashAnswered};
    const int status = runCommandLine(args, streams);
    for (std::string& arg : args)  // the password argument among them
        if (!arg.empty())
            explicit_bzero(arg.data(), arg.size());
    return status;
}
