// The batch run's archiver on the real archive component. The component's
// boxes are not shown during a batch: every fault reaches the run as a
// report and lands in the archive's result. Questions (the disk requests of
// a removable multi-disk set) still go to the user.
#pragma once

#include <memory>

#include "batch/batch_archiver.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipArch.h"

class ZipBatchArchiver : public BatchArchiver {
  public:
    // The component gets the fixed settings both front-ends use and looks
    // for the engine beside the program first.
    ZipBatchArchiver(Toolkit& toolkit, VolumeSystem& volumes);
    ~ZipBatchArchiver() override;

    void SetOnProgress(ProgressHandler handler) override;
    void SetOnReport(ReportHandler handler) override;
    void LoadEngine() override { archiver_->LoadEngine(); }
    void UnloadEngine() override { archiver_->UnloadEngine(); }
    void SetExtrBaseDir(const std::string& dir) override { archiver_->SetExtrBaseDir(dir); }
    void SetExtrOptions(ExtrOpts options) override { archiver_->SetExtrOptions(options); }
    void SetPassword(const std::string& password) override { archiver_->SetPassword(password); }
    void SetFSpecArgs(const std::vector<std::string>& patterns) override {
        archiver_->SetFSpecArgs(patterns);
    }
    void SetZipFilename(const std::string& path) override { archiver_->SetZipFilename(path); }
    const std::vector<ZipDirEntry>& Entries() const override { return archiver_->Entries(); }
    void RunExtraction() override { archiver_->RunExtraction(); }
    std::int32_t ExtractedCount() const override { return archiver_->ExtractedCount(); }
    void SetCancelRequested(bool value) override { archiver_->SetCancelRequested(value); }
    void SetNameEncoding(nameenc::NameEncoding encoding) override {
        archiver_->SetNameEncoding(encoding);
    }
    void SetConflictPolicy(ConflictPolicy policy) override;
    void SetOnConflict(ConflictHandler handler) override;
    void SetEntryFilter(bool skipJunk, const std::vector<std::string>& excludePatterns) override {
        archiver_->SetExtrSkipJunk(skipJunk);
        archiver_->SetFExcludeSpecArgs(excludePatterns);
    }

    const TZipArchiver& component() const { return *archiver_; }

  private:
    class QuestionsOnly;
    std::unique_ptr<QuestionsOnly> toolkit_;
    std::unique_ptr<TZipArchiver> archiver_;
};
