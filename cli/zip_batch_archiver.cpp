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

ArchiverReport ZipBatchArchiver::Weigh(const TZipArchiver& sender, int errCode,
                                       const std::string& message) {
    const ZipReportWeight weight = WeighZipReport(sender, errCode, message);
    return {weight.origin, weight.severity, weight.code, message};
}
