// libFuzzer target for the rejoin of multi-disk sets: the input is cut into
// up to four part files (backup001.zip ...) on a fixed drive held in memory,
// and ReadSpan rejoins them, unattended, into a file of the temporary folder.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "zip/ZipArch.h"

namespace {

class MemoryFile : public VolumeFile {
  public:
    explicit MemoryFile(const std::string& content) : content_(content) {}
    std::size_t read(void* buffer, std::size_t count) override {
        if (position_ >= static_cast<std::int64_t>(content_.size()))
            return 0;
        const std::size_t take =
            std::min(count, content_.size() - static_cast<std::size_t>(position_));
        std::memcpy(buffer, content_.data() + position_, take);
        position_ += static_cast<std::int64_t>(take);
        return take;
    }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        const std::int64_t base = origin == SeekOrigin::Begin ? 0
                                  : origin == SeekOrigin::Current
                                      ? position_
                                      : static_cast<std::int64_t>(content_.size());
        if (base + offset < 0)
            return -1;
        position_ = base + offset;
        return position_;
    }
    int handle() const override { return 3; }

  private:
    const std::string& content_;
    std::int64_t position_ = 0;
};

class MemoryVolumes : public VolumeSystem {
  public:
    std::map<std::string, std::string> files;

    std::string driveRoot(const std::string&) override { return "/"; }
    bool hasDriveLetter(char) override { return false; }
    DriveKind driveKind(const std::string&) override { return DriveKind::Fixed; }
    bool volumeInformation(const std::string&, VolumeInfo& info, VolumeError&) override {
        info = {};
        return true;
    }
    bool diskSpace(const std::string&, std::int64_t& freeBytes, std::int64_t& total) override {
        freeBytes = total = 1 << 30;
        return true;
    }
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    std::unique_ptr<VolumeFile> openForReading(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? nullptr : std::make_unique<MemoryFile>(it->second);
    }
};

class SilentToolkit : public Toolkit {
  public:
    std::string applicationTitle() const override { return "fuzz"; }
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    BoxAnswer requestOkCancel(const std::string&, BoxIcon) override { return BoxAnswer::Cancel; }
    bool chooseFolder(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void setCursor(ScreenCursor) override {}
    void processMessages() override {}
};

}  // namespace

// Byte 0 chooses the number of parts (1 to 4); the rest is cut into that
// many equal pieces.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t parts = data[0] % 4 + 1;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    MemoryVolumes volumes;
    const std::size_t piece = body.size() / parts;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = i * piece;
        const std::size_t length = i + 1 == parts ? std::string::npos : piece;
        volumes.files[TZipArchiver::PartFileName("/backup000.zip", static_cast<int>(i))] =
            body.substr(from, length);
    }
    SilentToolkit toolkit;
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    const char* tmp = std::getenv("TMPDIR");
    std::string output = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
    const std::string last =
        TZipArchiver::PartFileName("/backup000.zip", static_cast<int>(parts - 1));
    if (archiver.ReadSpan(last, output) == 0)
        unlink(output.c_str());
    return 0;
}
