// The real archive component behind the batch run: see zip_batch_archiver.h.
#include "cli/zip_batch_archiver.h"

#include <utility>

ZipBatchArchiver::ZipBatchArchiver(Toolkit& toolkit, VolumeSystem& volumes)
    : archiver_(toolkit, volumes) {
    archiver_.SetUnattended(false);
    archiver_.SetVerbose(false);
    archiver_.SetTrace(false);
    archiver_.SetExtrOptions({});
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
    // A component report has just stored its id and this very text; anything
    // else with code 0 is an engine notice or a name the rejoin passes on.
    int id = sender.LastErrorCode();
    if (isComponentMessageId(id) && sender.LastMessage() == message) {
        report.origin = ReportOrigin::Component;
        report.code = id;
        report.severity = severityOfComponentId(id);
    } else {
        report.origin = ReportOrigin::Engine;
        report.severity = ReportSeverity::Info;
    }
    return report;
}
