// The archive operations the batch run needs, as a small interface of the
// wizard's own: the real archive component sits behind an adapter, tests use a
// scripted fake, and a build without the extraction driver uses a stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The port's own names live in `port`, apart from the component's like-named
// enumeration, so an adapter can see both.
namespace port {

// The kind of an OnProgress event. BytesDone carries an increment.
enum class ProgressType {
    FileStarted = 0,
    BytesDone = 1,
    BatchFinished = 2,
    FileCountKnown = 3,
    ByteTotalKnown = 4
};

}  // namespace port

// Members of the component's extraction option set, as bits.
enum class ExtrOption : unsigned {
    ExtrDirNames = 1u << 0,
    ExtrOverWrite = 1u << 1,
    ExtrFreshen = 1u << 2,
    ExtrUpdate = 1u << 3,
    ExtrTest = 1u << 4
};

// A set of ExtrOption bits.
class ExtrOptionSet {
  public:
    ExtrOptionSet() = default;
    void add(ExtrOption option) { bits_ |= static_cast<unsigned>(option); }
    bool has(ExtrOption option) const { return (bits_ & static_cast<unsigned>(option)) != 0; }
    bool empty() const { return bits_ == 0; }
    bool operator==(const ExtrOptionSet&) const = default;

  private:
    unsigned bits_ = 0;
};

// The overwrite mode of a self-extractor the component could write.
enum class SfxOverwriteMode { OvrConfirm, OvrAlways, OvrNever };

// The settings the wizard gives its archive component once, when it makes it.
// Unattended stays off so the component shows its own messages and questions.
struct ArchiverFixedSettings {
    bool Verbose = false;
    bool Trace = false;
    int AddCompLevel = 9;
    bool Unattended = false;
    std::string SFXPath = "ArchSFX.bin";
    SfxOverwriteMode SFXOverWriteMode = SfxOverwriteMode::OvrConfirm;
    std::string SFXCaption = "Self-extracting Archive";
    std::int64_t KeepFreeOnDisk1 = 0;
    std::string VersionInfo = "1.52 K";
};

// OnProgress: kind, file name (FileStarted) and a byte count or total.
using ProgressHandler = std::function<void(port::ProgressType kind, const std::string& filename,
                                           std::int64_t fileSize)>;

class ArchiverPort {
  public:
    virtual ~ArchiverPort() = default;

    virtual void ApplySettings(const ArchiverFixedSettings& settings) = 0;
    virtual void SetOnProgress(ProgressHandler handler) = 0;

    virtual void LoadEngine() = 0;
    virtual void UnloadEngine() = 0;
    virtual void SetExtrBaseDir(const std::string& dir) = 0;
    virtual void SetExtrOptions(ExtrOptionSet options) = 0;
    // Reads the archive's directory at once; faults are shown by the archiver.
    virtual void SetZipFilename(const std::string& path) = 0;
    // Unpacks the current archive; returns when it is finished. False when the
    // archiver reported a fault for it (the fault was already shown).
    virtual bool RunExtraction() = 0;
};
