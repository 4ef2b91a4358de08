// The real archive component behind the wizard: see zip_archiver_adapter.h.
#include "app/zip_archiver_adapter.h"

#include "zip/ZipReportWeight.h"

#include <filesystem>
#include <system_error>
#include <utility>

ZipArchiverAdapter::ZipArchiverAdapter(Toolkit& toolkit, VolumeSystem& volumes)
    : Archiver1(toolkit, volumes) {
    Archiver1.OnMessage = [this](TZipArchiver& sender, int errCode, const std::string& message) {
        if (IsFault(sender, errCode, message))
            faultSeen_ = true;
    };
}

void ZipArchiverAdapter::ApplySettings(const ArchiverFixedSettings& settings) {
    Archiver1.SetVerbose(settings.Verbose);
    Archiver1.SetTrace(settings.Trace);
    Archiver1.SetAddCompLevel(settings.AddCompLevel);
    Archiver1.SetAddOptions({});
    Archiver1.SetExtrOptions({});
    Archiver1.SetUnattended(settings.Unattended);
    Archiver1.SetSFXPath(settings.SFXPath);
    Archiver1.SetSFXOverWriteMode(static_cast<OvrOpts>(settings.SFXOverWriteMode));
    Archiver1.SetSFXCaption(settings.SFXCaption);
    Archiver1.SetKeepFreeOnDisk1(static_cast<std::int32_t>(settings.KeepFreeOnDisk1));
    Archiver1.SetVersionInfo(settings.VersionInfo);
}

// The wizard keeps its own copy of the component's progress kinds, so that
// its model does not depend on the component; the numbers must stay alike.
static_assert(static_cast<int>(port::ProgressType::FileStarted) ==
              static_cast<int>(ProgressType::FileStarted));
static_assert(static_cast<int>(port::ProgressType::BytesDone) ==
              static_cast<int>(ProgressType::BytesDone));
static_assert(static_cast<int>(port::ProgressType::BatchFinished) ==
              static_cast<int>(ProgressType::BatchFinished));
static_assert(static_cast<int>(port::ProgressType::FileCountKnown) ==
              static_cast<int>(ProgressType::FileCountKnown));
static_assert(static_cast<int>(port::ProgressType::ByteTotalKnown) ==
              static_cast<int>(ProgressType::ByteTotalKnown));

void ZipArchiverAdapter::SetOnProgress(ProgressHandler handler) {
    Archiver1.OnProgress = [handler = std::move(handler)](TZipArchiver&, ProgressType kind,
                                                          const std::string& filename,
                                                          std::int64_t fileSize) {
        if (handler)
            handler(static_cast<port::ProgressType>(kind), filename, fileSize);
    };
}

void ZipArchiverAdapter::SetExtrOptions(ExtrOptionSet options) {
    ExtrOpts set;
    const std::pair<ExtrOption, ExtrOptsEnum> members[] = {
        {ExtrOption::ExtrDirNames, ExtrOptsEnum::ExtrDirNames},
        {ExtrOption::ExtrOverWrite, ExtrOptsEnum::ExtrOverWrite},
        {ExtrOption::ExtrFreshen, ExtrOptsEnum::ExtrFreshen},
        {ExtrOption::ExtrUpdate, ExtrOptsEnum::ExtrUpdate},
        {ExtrOption::ExtrTest, ExtrOptsEnum::ExtrTest}};
    for (const auto& [ours, theirs] : members)
        if (options.has(ours))
            set.Include(theirs);
    Archiver1.SetExtrOptions(set);
}

// A new archive starts with a clean slate; reading its directory may already
// report a fault, which then spoils the archive's run.
void ZipArchiverAdapter::SetZipFilename(const std::string& path) {
    faultSeen_ = false;
    Archiver1.SetZipFilename(path);
}

// The component unpacks by making the target folder the process's current
// folder. The wizard puts it back afterwards, so a relative folder typed later
// means the same as before the run, and an archive whose target folder could
// not be made does not land in the previous archive's folder.
bool ZipArchiverAdapter::RunExtraction() {
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    Archiver1.RunExtraction();
    if (!before.empty())
        std::filesystem::current_path(before, ec);
    return !faultSeen_;
}

bool ZipArchiverAdapter::IsFault(const TZipArchiver& sender, int errCode,
                                 const std::string& message) {
    return WeighZipReport(sender, errCode, message).severity == ReportSeverity::Error;
}
