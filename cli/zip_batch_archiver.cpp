// The real archive component behind the batch run: see zip_batch_archiver.h.
#include "cli/zip_batch_archiver.h"

#include <unistd.h>

#include <array>
#include <utility>

ZipBatchArchiver::ZipBatchArchiver(Toolkit& toolkit, VolumeSystem& volumes)
    : archiver_(toolkit, volumes) {
    archiver_.SetUnattended(false);
    archiver_.SetVerbose(false);
    archiver_.SetTrace(false);
    archiver_.SetExtrOptions({});
    // The run path finds the engine beside the program too, but a loader
    // that intercepts dlopen (the sanitizers' does) searches from its own
    // place instead; naming the folder works either way.
    archiver_.SetDLLDirectory(ProgramFolder());
    archiver_.OnMessage = [this](TZipArchiver& sender, int errCode, const std::string& message) {
        if (onReport_)
            onReport_(Weigh(sender, errCode, message));
    };
}

void ZipBatchArchiver::SetOnProgress(ProgressHandler handler) {
    archiver_.OnProgress = [handler = std::move(handler)](TZipArchiver&, ProgressType kind,
                                                          const std::string& filename,
                                                          std::int64_t amount) {
        if (handler)
            handler(kind, filename, amount);
    };
}

void ZipBatchArchiver::SetOnReport(ReportHandler handler) {
    onReport_ = std::move(handler);
}

std::string ZipBatchArchiver::ProgramFolder() {
    std::array<char, 4096> path{};
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    std::string program(path.data(), static_cast<std::size_t>(length));
    std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

namespace {

// True when `message` is the table text of `id`, its placeholder (%s, %d,
// %.1d) filled with anything.
bool isTextOfId(const TZipArchiver& sender, int id, const std::string& message) {
    std::string pattern = sender.LoadMessageText(id, {});
    if (pattern.empty())
        return true;  // the component then reports its missing-text fallback
    std::size_t placeholder = pattern.find('%');
    if (placeholder == std::string::npos)
        return message == pattern;
    std::size_t afterPlaceholder = pattern.find_first_of("sd", placeholder);
    std::string head = pattern.substr(0, placeholder);
    std::string tail = afterPlaceholder == std::string::npos ? std::string()
                                                             : pattern.substr(afterPlaceholder + 1);
    return message.size() >= head.size() + tail.size() && message.rfind(head, 0) == 0 &&
           message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

ArchiverReport ZipBatchArchiver::Weigh(const TZipArchiver& sender, int errCode,
                                       const std::string& message) {
    ArchiverReport report;
    report.text = message;
    if (errCode != 0) {
        report.origin = ReportOrigin::Engine;
        report.code = errCode;
        report.severity = severityOfEngineCode(errCode);
        return report;
    }
    report.severity = ReportSeverity::Info;
    // Code 0 comes from three places. A component report has just stored its
    // id and this very text; an engine notice (the archive comment) has
    // stored its text but left the id of an older report; the rejoin passes
    // the names it copies without storing anything.
    if (sender.LastMessage() != message) {
        report.origin = ReportOrigin::Component;
        return report;
    }
    int id = sender.LastErrorCode();
    if (isComponentMessageId(id) && isTextOfId(sender, id, message)) {
        report.origin = ReportOrigin::Component;
        report.code = id;
        report.severity = severityOfComponentId(id);
    } else {
        report.origin = ReportOrigin::Engine;
    }
    return report;
}
