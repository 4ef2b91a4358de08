// Files held in memory for the volume layer: a readable file over a copy of
// its bytes, and one fixed drive holding such files by path. Used by tests and
// by the fuzz targets of the archive component.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/volumes/volumes.h"

class MemoryVolumeFile : public VolumeFile {
  public:
    explicit MemoryVolumeFile(std::string content, int handle = 3)
        : content_(std::move(content)), handle_(handle) {}

    std::size_t read(void* buffer, std::size_t count) override {
        const std::int64_t end = std::min(size(), readableEnd());
        if (position_ >= end)
            return 0;
        const auto take = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(count), end - position_));
        std::memcpy(buffer, content_.data() + position_, take);
        position_ += static_cast<std::int64_t>(take);
        return take;
    }

    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                                  : origin == SeekOrigin::Current ? position_
                                                                  : size();
        const std::int64_t target = base + offset;
        if (target < 0 || !seekAllowed(target))
            return -1;
        position_ = target;
        return position_;
    }

    int handle() const override { return handle_; }

  protected:
    // Where reads stop: the end, unless a test makes the file look shorter.
    virtual std::int64_t readableEnd() const { return size(); }
    // False for a seek target a test makes fail.
    virtual bool seekAllowed(std::int64_t) const { return true; }

  private:
    std::int64_t size() const { return static_cast<std::int64_t>(content_.size()); }

    std::string content_;
    int handle_;
    std::int64_t position_ = 0;
};

// One fixed drive "/" with plenty of room, holding `files` by full path.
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
        return it == files.end() ? nullptr : std::make_unique<MemoryVolumeFile>(it->second);
    }
};
