// libFuzzer target for the central directory reader: the input is the whole
// archive file, held in memory on a fixed drive, read by List unattended.
#include <cstring>

#include "zip/ZipArch.h"

namespace {

class MemoryFile : public VolumeFile {
  public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t read(void* buffer, std::size_t count) override {
        if (position_ >= static_cast<std::int64_t>(size_))
            return 0;
        const std::size_t take = std::min(count, size_ - static_cast<std::size_t>(position_));
        std::memcpy(buffer, data_ + position_, take);
        position_ += static_cast<std::int64_t>(take);
        return take;
    }
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        const std::int64_t base = origin == SeekOrigin::Begin ? 0
                                  : origin == SeekOrigin::Current
                                      ? position_
                                      : static_cast<std::int64_t>(size_);
        if (base + offset < 0)
            return -1;
        position_ = base + offset;
        return position_;
    }
    int handle() const override { return 3; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::int64_t position_ = 0;
};

// One fixed drive on which archive.zip and every numbered part file of its
// set (archi001.zip ...) hold the same bytes, so directories that cross disks
// are reached too.
class MemoryVolumes : public VolumeSystem {
  public:
    MemoryVolumes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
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
    bool fileExists(const std::string& path) override { return path == Name; }
    std::unique_ptr<VolumeFile> openForReading(const std::string& path) override {
        if (path != Name)
            return nullptr;
        return std::make_unique<MemoryFile>(data_, size_);
    }
    static constexpr const char* Name = "/archive.zip";

  private:
    const std::uint8_t* data_;
    std::size_t size_;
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilentToolkit toolkit;
    MemoryVolumes volumes(data, size);
    TZipArchiver archiver(toolkit, volumes);
    archiver.SetUnattended(true);
    archiver.SetZipFilename(MemoryVolumes::Name);
    return 0;
}
