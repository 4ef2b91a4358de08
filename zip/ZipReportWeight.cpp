// Weighing of component and engine reports: see ZipReportWeight.h.
#include "zip/ZipReportWeight.h"

namespace {

constexpr int kFirstEngineWarning = 40;
// The entry was written under a new name, or the existing file moved aside.
constexpr int kEngineRenamed = 46;
constexpr int kEngineExistingRenamed = 47;

// True when `message` is the table text of `id`, its placeholder (%s, %d,
// %.1d) filled with anything, or a text without placeholder followed by a detail.
bool IsTextOfId(const TZipArchiver& sender, int id, const std::string& message) {
    std::string pattern = sender.LoadMessageText(id, {});
    if (pattern.empty())
        return true;  // the component then reports its missing-text fallback
    std::size_t placeholder = pattern.find('%');
    // A text without placeholder may carry a detail after it (the folder of a full disk).
    if (placeholder == std::string::npos)
        return message.rfind(pattern, 0) == 0;
    std::size_t afterPlaceholder = pattern.find_first_of("sd", placeholder);
    std::string head = pattern.substr(0, placeholder);
    std::string tail = afterPlaceholder == std::string::npos ? std::string()
                                                             : pattern.substr(afterPlaceholder + 1);
    if (tail.find('%') != std::string::npos)  // several placeholders: the fixed start decides
        return message.rfind(head, 0) == 0;
    return message.size() >= head.size() + tail.size() && message.rfind(head, 0) == 0 &&
           message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool IsComponentMessageId(int id) {
    return id >= ZipMessage::FirstMessageId && id <= ZipMessage::LastMessageId;
}

ReportSeverity SeverityOfComponentId(int id) {
    switch (id) {
        case ZipMessage::StructureWarning:
        case ZipMessage::UnknownTrailingData:
        case ZipMessage::EntryCountMismatch:
        case ZipMessage::MaybeNotAllExtracted:
            return ReportSeverity::Warning;
        case ZipMessage::CopyingFrom:
        case ZipMessage::UnpackerLoaded:
            return ReportSeverity::Info;
        default:
            return ReportSeverity::Error;
    }
}

ReportSeverity SeverityOfEngineCode(int code) {
    if (code == 0 || (code & 0xff) == kEngineRenamed || (code & 0xff) == kEngineExistingRenamed)
        return ReportSeverity::Info;
    if ((code & 0xff) >= kFirstEngineWarning)
        return ReportSeverity::Warning;
    return ReportSeverity::Error;
}

ZipReportWeight WeighZipReport(const TZipArchiver& sender, int errCode,
                               const std::string& message) {
    if (errCode != 0)
        return {ReportOrigin::Engine, SeverityOfEngineCode(errCode), errCode};
    // Code 0 comes from three places. A component report has just stored its
    // id and this very text; an engine notice (the archive comment) has
    // stored its text but left the id of an older report, perhaps a fault of
    // an earlier archive; the rejoin passes the names it copies without
    // storing anything.
    if (sender.LastMessage() != message)
        return {ReportOrigin::Component, ReportSeverity::Info, 0};
    int id = sender.LastErrorCode();
    if (IsComponentMessageId(id) && IsTextOfId(sender, id, message))
        return {ReportOrigin::Component, SeverityOfComponentId(id), id};
    return {ReportOrigin::Engine, ReportSeverity::Info, 0};
}
