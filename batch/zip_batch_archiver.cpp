// The real archive component behind a batch run: see zip_batch_archiver.h.
#include "batch/zip_batch_archiver.h"

#include <utility>

#include "platform/silent_toolkit.h"
#include "zip/ZipEngineLink.h"

namespace {

ExtrConflictOpts componentPolicy(ConflictPolicy policy) {
    switch (policy) {
        case ConflictPolicy::Skip:
            return ExtrConflictOpts::ConflictSkip;
        case ConflictPolicy::Overwrite:
            return ExtrConflictOpts::ConflictOverwrite;
        case ConflictPolicy::Rename:
            return ExtrConflictOpts::ConflictRename;
        case ConflictPolicy::RenameExisting:
            return ExtrConflictOpts::ConflictRenameExisting;
        case ConflictPolicy::Newer:
            return ExtrConflictOpts::ConflictNewer;
        case ConflictPolicy::Ask:
            return ExtrConflictOpts::ConflictAsk;
    }
    return ExtrConflictOpts::ConflictSkip;
}

}  // namespace

// The toolkit the component gets during a batch: boxes are dropped (their
// text arrives as a report), questions and the pump reach the front-end.
class ZipBatchArchiver::QuestionsOnly : public Toolkit {
  public:
    explicit QuestionsOnly(Toolkit& inner) : inner_(inner) {}
    std::string applicationTitle() const override { return inner_.applicationTitle(); }
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string& text) override { return inner_.askYesNo(text); }
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override {
        return inner_.requestOkCancel(text, icon);
    }
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override {
        return inner_.chooseFolder(title, root, chosen);
    }
    void setCursor(ScreenCursor cursor) override { inner_.setCursor(cursor); }
    void processMessages() override { inner_.processMessages(); }

  private:
    Toolkit& inner_;
};

ZipBatchArchiver::ZipBatchArchiver(Toolkit& toolkit, VolumeSystem& volumes)
    : ZipBatchArchiver(std::make_unique<QuestionsOnly>(toolkit), volumes) {}

std::unique_ptr<BatchArchiver> ZipBatchArchiver::MakeSibling() {
    return std::unique_ptr<BatchArchiver>(new ZipBatchArchiver(
        std::make_unique<SilentToolkit>(toolkit_->applicationTitle()), volumes_));
}

ZipBatchArchiver::ZipBatchArchiver(std::unique_ptr<Toolkit> toolkit, VolumeSystem& volumes)
    : toolkit_(std::move(toolkit)),
      volumes_(volumes),
      archiver_(std::make_unique<TZipArchiver>(*toolkit_, volumes)) {
    TZipArchiver& a = *archiver_;
    a.SetVerbose(false);
    a.SetTrace(false);
    a.SetAddCompLevel(9);
    a.SetAddOptions({});
    a.SetExtrOptions({});
    // Unattended stays off: it would refuse the disk requests of a
    // removable set; the boxes are kept from the user by QuestionsOnly.
    a.SetUnattended(false);
    a.SetSFXPath("ArchSFX.bin");
    a.SetSFXOverWriteMode(OvrOpts::OvrConfirm);
    a.SetSFXCaption("Self-extracting Archive");
    a.SetKeepFreeOnDisk1(0);
    // A loader that intercepts dlopen (the sanitizers' does) no longer
    // searches the program's run path; naming the folder works either way.
    a.SetDLLDirectory(ZipEngineLink::ProgramFolder());
}

ZipBatchArchiver::~ZipBatchArchiver() = default;

void ZipBatchArchiver::SetOnProgress(ProgressHandler handler) {
    archiver_->OnProgress = [handler = std::move(handler)](TZipArchiver&, ProgressType kind,
                                                           const std::string& filename,
                                                           std::int64_t amount) {
        if (handler)
            handler(kind, filename, amount);
    };
}

void ZipBatchArchiver::SetOnReport(ReportHandler handler) {
    archiver_->OnReport = [handler = std::move(handler)](TZipArchiver&, const ZipReport& report) {
        if (handler)
            handler(report);
    };
}

void ZipBatchArchiver::SetConflictPolicy(ConflictPolicy policy) {
    archiver_->SetExtrConflict(componentPolicy(policy));
}

void ZipBatchArchiver::SetOnConflict(ConflictHandler handler) {
    if (!handler) {
        archiver_->OnConflict = nullptr;
        return;
    }
    archiver_->OnConflict = [handler = std::move(handler)](TZipArchiver&, const std::string& path) {
        return componentPolicy(handler(path));
    };
}
