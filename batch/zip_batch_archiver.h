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

    // A component of the same settings for another thread: it shows and
    // asks nothing and pumps no events (ArchiveAhead runs only archives
    // that need no question).
    std::unique_ptr<BatchArchiver> MakeSibling() override;
    void SetExtrBaseFolder(int folder) override { archiver_->SetExtrBaseFolder(folder); }
    bool TakesTargetFolder() override { return archiver_->EngineTakesTargetFolder(); }
    bool SpansDisks() const override { return archiver_->LastDisk() != 0 || archiver_->Spanned(); }
    void PumpEvents() override { toolkit_->processMessages(); }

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
    ZipBatchArchiver(std::unique_ptr<Toolkit> toolkit, VolumeSystem& volumes);

    std::unique_ptr<Toolkit> toolkit_;
    VolumeSystem& volumes_;
    std::unique_ptr<TZipArchiver> archiver_;
};
