// The batch run's archiver on the real archive component: forwards the
// operations and turns the component's OnMessage calls into weighed reports.
#pragma once

#include "cli/batch_archiver.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipArch.h"

class ZipBatchArchiver : public BatchArchiver {
  public:
    // The component keeps the settings it is made with: boxes on (they become
    // lines through the console toolkit), no trace, no verbose engine. The
    // engine is looked for beside the program first.
    ZipBatchArchiver(Toolkit& toolkit, VolumeSystem& volumes);

    void SetOnProgress(ProgressHandler handler) override;
    void SetOnReport(ReportHandler handler) override;
    void LoadEngine() override { archiver_.LoadEngine(); }
    void UnloadEngine() override { archiver_.UnloadEngine(); }
    void SetExtrBaseDir(const std::string& dir) override { archiver_.SetExtrBaseDir(dir); }
    void SetExtrOptions(ExtrOpts options) override { archiver_.SetExtrOptions(options); }
    void SetPassword(const std::string& password) override { archiver_.SetPassword(password); }
    void SetZipFilename(const std::string& path) override { archiver_.SetZipFilename(path); }
    void RunExtraction() override { archiver_.RunExtraction(); }
    void SetCancelRequested(bool value) override { archiver_.SetCancelRequested(value); }
    void SetNameEncoding(nameenc::NameEncoding encoding) { archiver_.SetNameEncoding(encoding); }

    // The folder of the running program, where libunpacker.so is installed
    // beside it; empty when it cannot be found.
    static std::string ProgramFolder();

    // Weighs one OnMessage call. The component passes its own reports with
    // code 0 after storing their id and text; the engine passes its code.
    static ArchiverReport Weigh(const TZipArchiver& sender, int errCode,
                                const std::string& message);

  private:
    TZipArchiver archiver_;
    ReportHandler onReport_;
};
