// The archiver the wizard uses while the build has no extraction driver: it
// says once per run that unpacking is not available and unpacks nothing.
#pragma once

#include "app/archiver_port.h"
#include "platform/toolkit.h"

class NoEngineArchiver : public ArchiverPort {
  public:
    explicit NoEngineArchiver(Toolkit& toolkit) : toolkit_(toolkit) {}

    void ApplySettings(const ArchiverFixedSettings&) override {}
    void SetOnProgress(ProgressHandler) override {}
    void LoadEngine() override;
    void UnloadEngine() override {}
    void SetExtrBaseDir(const std::string&) override {}
    void SetExtrOptions(ExtrOptionSet) override {}
    void SetZipFilename(const std::string&) override {}
    bool RunExtraction() override { return false; }

    static const char* const kNotAvailableText;

  private:
    Toolkit& toolkit_;
};
