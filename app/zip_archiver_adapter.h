// The wizard's archiver on the real archive component TZipArchiver: forwards
// the run's operations and tells the run whether an archive had a fault.
#pragma once

#include "app/archiver_port.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipArch.h"

class ZipArchiverAdapter : public ArchiverPort {
  public:
    ZipArchiverAdapter(Toolkit& toolkit, VolumeSystem& volumes);

    void ApplySettings(const ArchiverFixedSettings& settings) override;
    void SetOnProgress(ProgressHandler handler) override;
    void LoadEngine() override { Archiver1.LoadEngine(); }
    void UnloadEngine() override { Archiver1.UnloadEngine(); }
    void SetExtrBaseDir(const std::string& dir) override { Archiver1.SetExtrBaseDir(dir); }
    void SetExtrOptions(ExtrOptionSet options) override;
    void SetZipFilename(const std::string& path) override;
    bool RunExtraction() override;

    const TZipArchiver& component() const { return Archiver1; }

    // True when a report of the component or the engine means the archive
    // was not unpacked as asked; notices and structure warnings are not.
    static bool IsFault(const TZipArchiver& sender, int errCode, const std::string& message);

  private:
    TZipArchiver Archiver1;
    bool faultSeen_ = false;
};
