// The operations of the archive component that a batch run uses, as a small
// interface: the real component sits behind ZipBatchArchiver, tests drive the
// run with a scripted archiver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zip/ZipArch.h"
#include "zip/ZipReport.h"

class BatchArchiver {
  public:
    using ProgressHandler =
        std::function<void(ProgressType kind, const std::string& filename, std::int64_t amount)>;
    using ReportHandler = std::function<void(const ZipReport& report)>;

    virtual ~BatchArchiver() = default;

    virtual void SetOnProgress(ProgressHandler handler) = 0;
    // Every report of the component or the engine, with origin, id and weight.
    virtual void SetOnReport(ReportHandler handler) = 0;

    virtual void LoadEngine() = 0;
    virtual void UnloadEngine() = 0;
    virtual void SetExtrBaseDir(const std::string& dir) = 0;
    virtual void SetExtrOptions(ExtrOpts options) = 0;
    virtual void SetPassword(const std::string& password) = 0;
    // How names without the UTF-8 flag are read.
    virtual void SetNameEncoding(nameenc::NameEncoding encoding) = 0;
    // Wildcard patterns of the entries to unpack; empty: every entry.
    virtual void SetFSpecArgs(const std::vector<std::string>& patterns) = 0;
    // Reads the archive's directory at once; faults arrive as reports.
    virtual void SetZipFilename(const std::string& path) = 0;
    // The directory read by the last SetZipFilename (empty after a fault).
    virtual const std::vector<ZipDirEntry>& Entries() const = 0;
    virtual void RunExtraction() = 0;
    // The files the last extraction wrote.
    virtual std::int32_t ExtractedCount() const = 0;
    virtual void SetCancelRequested(bool value) = 0;
};
