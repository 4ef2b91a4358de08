// The --json output: see json_output.h.
#include "cli/json_output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Bit 0 of a ZIP entry's general purpose flags marks encrypted data. Flags 0x0809 therefore give
// "encrypted": true, and 0x0808 give false.
constexpr std::uint16_t kFlagEncrypted = 0x0001;

// Names and comments that are not valid UTF-8 get U+FFFD instead of
// stopping the output.
std::string dumped(const json& value) {
    // The indent of -1 keeps the value on one line, which JSON Lines depends on, since line breaks
    // inside strings are escaped. The library's default error handler would throw on the first
    // invalid byte.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// These words are output that scripts compare against, so changing one changes the format. The
// switch has no default, which lets a compiler warn when a new state is not handled.
const char* stateKey(ArchiveState state) {
    switch (state) {
        case ArchiveState::Unpacked:
            return "unpacked";
        case ArchiveState::UnpackedWithWarnings:
            return "unpacked_with_warnings";
        case ArchiveState::Failed:
            return "failed";
        case ArchiveState::Skipped:
            return "skipped";
        case ArchiveState::Stopped:
            return "stopped";
        case ArchiveState::AlreadyDone:
            return "already_done";
        case ArchiveState::Tested:
            return "tested";
    }
    // A value outside the enumerators is reported as a failure, so it cannot pass for a success.
    return "failed";
}

const char* originKey(ReportSource origin) {
    switch (origin) {
        case ReportSource::Run:
            return "run";
        case ReportSource::Component:
            return "component";
        case ReportSource::Engine:
            return "engine";
    }
    return "run";
}

const char* severityKey(ReportSeverity severity) {
    switch (severity) {
        case ReportSeverity::Info:
            return "info";
        case ReportSeverity::Warning:
            return "warning";
        case ReportSeverity::Error:
            return "error";
    }
    // An unlisted value gets the gravest word, so it is not understated.
    return "error";
}

json reportsJson(const std::vector<ArchiveReport>& reports) {
    // Starting from an explicit array makes an empty report list print as []; a
    // default-constructed json would print null.
    json list = json::array();
    for (const ArchiveReport& report : reports)
        list.push_back({{"origin", originKey(report.origin)},
                        {"id", report.id},
                        {"severity", severityKey(report.severity)},
                        {"text", report.text}});
    return list;
}

json entryJson(const ZipDirEntry& entry) {
    // Eight hex digits and the closing zero. The padding keeps leading zeros, so 0x1a2b becomes
    // "00001a2b".
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(entry.Crc32));
    return {{"name", entry.FileName},
            {"size", entry.UncompressedSize},
            {"compressed_size", entry.CompressedSize},
            {"method", methodName(entry.Method, 0)},
            {"crc32", crc},
            {"time", isoDateTime(entry.ModDate, entry.ModTime)},
            {"encrypted", (entry.Flags & kFlagEncrypted) != 0}};
}

// The code page names were read in, when some name needed one; null else.
json encodingJson(const nameenc::EncodingChoice& choice) {
    if (choice.confidence == nameenc::Confidence::None)
        return nullptr;
    return {{"name", std::string(nameenc::encodingName(choice.encoding))},
            {"confidence", std::string(nameenc::confidenceWord(choice.confidence))}};
}

}  // namespace

// The date packs years since 1980, month and day in 7, 4 and 5 bits; the time packs hour, minute
// and half seconds in 5, 6 and 5. Date 0x58b1 is 44, 5, 17 and time 0x6dab is 13, 45, 11, giving
// 2024-05-17T13:45:22. Seconds are therefore always even. Fields are printed unchecked: a zero
// date gives 1980-00-00.
std::string isoDateTime(std::uint16_t date, std::uint16_t time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", 1980u + (date >> 9),
                  (date >> 5) & 15u, date & 31u, time >> 11, (time >> 5) & 63u, (time & 31u) * 2);
    return text;
}

std::string listingJson(const std::string& path, const ArchiveListing& listing) {
    json entries = json::array();
    for (const ZipDirEntry& entry : listing.entries)
        entries.push_back(entryJson(entry));
    // Only warnings go into the listing's object; reports of other severities are left out here.
    json warnings = json::array();
    for (const ListedReport& report : listing.reports)
        if (report.severity == ReportSeverity::Warning)
            warnings.push_back({{"id", report.id}, {"text", report.text}});
    // nlohmann::json keeps object keys sorted, so they come out alphabetically and not in the
    // order written here. Unlike the two line functions below, this one adds no line end.
    const json object = {{"archive", path},
                         {"comment", listing.comment},
                         {"encoding", encodingJson(listing.encoding)},
                         {"start_offset", listing.startOffset},
                         {"entries", entries},
                         {"warnings", warnings}};
    return dumped(object);
}

std::string archiveJsonLine(const ArchiveResult& archive) {
    // The json(...) wrappers around "removed_to" are needed: with bare values, nullptr would turn
    // into a null const char* and be read as a string. An empty removedParts gives null whatever
    // trashed says.
    const json object = {{"type", "archive"},
                         {"name", archive.name},
                         {"target", archive.target},
                         {"state", stateKey(archive.state)},
                         {"written", archive.written},
                         {"kept", archive.kept},
                         {"failed", archive.failedEntries},
                         {"removed", archive.removedParts},
                         {"removed_to", archive.removedParts.empty() ? json(nullptr)
                                        : archive.trashed            ? json("trash")
                                                                     : json("deleted")},
                         {"reports", reportsJson(archive.reports)}};
    return dumped(object) + "\n";
}

// Skipped archives are listed by name, while the other states appear as counts. The exit status is
// the caller's value, passed through without being checked against those counts.
std::string summaryJsonLine(const BatchResult& result, int exitStatus) {
    json skipped = json::array();
    for (const ArchiveResult& archive : result.archives)
        if (archive.state == ArchiveState::Skipped)
            skipped.push_back(archive.name);
    const json object = {{"type", "summary"},
                         {"source", result.sourceFolder},
                         {"base", result.baseFolder},
                         {"archives", result.archives.size()},
                         {"test_only", result.testOnly},
                         {"unpacked", result.unpacked()},
                         {"already_done", result.count(ArchiveState::AlreadyDone)},
                         {"tested", result.count(ArchiveState::Tested)},
                         {"failed", result.count(ArchiveState::Failed)},
                         {"stopped", result.count(ArchiveState::Stopped)},
                         {"skipped", skipped},
                         {"written", result.written()},
                         {"kept", result.kept()},
                         {"failed_entries", result.failedEntries()},
                         {"run_stopped", result.stopped},
                         {"reports", reportsJson(result.runReports)},
                         {"exit_status", exitStatus}};
    return dumped(object) + "\n";
}

void JsonBatchObserver::archiveFinished(const ArchiveResult& archive) {
    human_.archiveFinished(archive);
    // Flushed per archive, so a program reading the pipe sees each result at once instead of when
    // the buffer fills.
    out_ << archiveJsonLine(archive) << std::flush;
}
