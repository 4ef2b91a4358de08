// The operations of the archive component that the batch run uses, as a
// small interface: the real component sits behind an adapter, and tests
// drive the run with a scripted archiver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "zip/ZipArch.h"
#include "zip/ZipReportWeight.h"

// One report of the component or the engine as the batch run sees it.
struct ArchiverReport {
    ReportOrigin origin = ReportOrigin::Component;
    ReportSeverity severity = ReportSeverity::Error;
    int code = 0;  // message id, or the engine's code
    std::string text;
};

class BatchArchiver {
  public:
    using ProgressHandler =
        std::function<void(ProgressType kind, const std::string& filename, std::int64_t amount)>;
    using ReportHandler = std::function<void(const ArchiverReport& report)>;

    virtual ~BatchArchiver() = default;

    virtual void SetOnProgress(ProgressHandler handler) = 0;
    // Every report of the component or the engine, already weighed.
    virtual void SetOnReport(ReportHandler handler) = 0;

    virtual void LoadEngine() = 0;
    virtual void UnloadEngine() = 0;
    virtual void SetExtrBaseDir(const std::string& dir) = 0;
    virtual void SetExtrOptions(ExtrOpts options) = 0;
    virtual void SetPassword(const std::string& password) = 0;
    // Reads the archive's directory at once; faults arrive as reports.
    virtual void SetZipFilename(const std::string& path) = 0;
    virtual void RunExtraction() = 0;
    virtual void SetCancelRequested(bool value) = 0;
};
