// Scripted volume layer: see fake_volumes.h.
#include "tests/zip/fake_volumes.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "tests/fakes/memory_volumes.h"

namespace {

// A file of the scripted layer: its reads and seeks fail where the faults say.
class FaultyFile : public MemoryVolumeFile {
  public:
    // The faults are held by reference, so they must outlive the file, and a change made after
    // opening affects files already open.
    FaultyFile(std::string content, const FakeVolumes::Faults& faults)
        : MemoryVolumeFile(std::move(content), 7), faults_(faults) {}

  protected:
    std::int64_t readableEnd() const override {
        // Any value from 0 up replaces the real end, so 0 makes nothing readable; a negative one
        // keeps the content's own length.
        return faults_.readableLength >= 0 ? faults_.readableLength
                                           : MemoryVolumeFile::readableEnd();
    }
    bool seekAllowed(std::int64_t target) const override {
        // Only an exact match of the target position fails: with 100 in the set, a seek to 101 is
        // allowed.
        return faults_.failingSeeks.count(target) == 0;
    }

  private:
    const FakeVolumes::Faults& faults_;
};

}  // namespace

FakeVolumes::Drive& FakeVolumes::AddDrive(const std::string& root, DriveKind kind) {
    // Each drive has its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    drives_.push_back(std::make_unique<Drive>());
    drives_.back()->root = root;
    drives_.back()->kind = kind;
    return *drives_.back();
}

// Needs the exact root, unlike FindDrive, and throws on an unknown one so that a typo in a test
// shows at once.
FakeVolumes::Drive& FakeVolumes::DriveOf(const std::string& root) {
    for (auto& d : drives_)
        if (d->root == root)
            return *d;
    throw std::logic_error("no fake drive " + root);
}

// The longest root that begins the path wins: with "/" and "/mnt/", the path "/mnt/a.zip" belongs
// to "/mnt/". Between equal roots the first added stays. Null when no root fits.
FakeVolumes::Drive* FakeVolumes::FindDrive(const std::string& path) {
    Drive* best = nullptr;
    for (auto& d : drives_) {
        if (path.compare(0, d->root.size(), d->root) == 0 &&
            (!best || d->root.size() > best->root.size()))
            best = d.get();
    }
    return best;
}

void FakeVolumes::AddFile(const std::string& path, const std::string& content) {
    Drive* drive = FindDrive(path);
    if (!drive || drive->inserted < 0)
        throw std::logic_error("no disk for " + path);
    // Files are keyed by full path on the inserted disk, so they vanish from view when another
    // disk is swapped in. An existing path is overwritten.
    drive->disks[static_cast<std::size_t>(drive->inserted)].files[path] = content;
}

// One request advances every drive that has swaps left; the others keep their disk. A queued -1
// empties the drive: from disk 0, swaps {-1, 1} give an empty drive, then disk 1.
void FakeVolumes::SwapOnRequest() {
    for (auto& d : drives_) {
        if (d->swaps.empty())
            continue;
        d->inserted = d->swaps.front();
        d->swaps.pop_front();
    }
}

// The pointer refers to the content stored in the disk's map, not to a copy. An empty drive and a
// missing file both give null.
const std::string* FakeVolumes::FindFile(const std::string& path) {
    Drive* drive = FindDrive(path);
    if (!drive || drive->inserted < 0)
        return nullptr;
    const auto& files = drive->disks[static_cast<std::size_t>(drive->inserted)].files;
    const auto it = files.find(path);
    return it == files.end() ? nullptr : &it->second;
}

std::string FakeVolumes::driveRoot(const std::string& path) {
    Drive* drive = FindDrive(path);
    return drive ? drive->root : "/";
}

bool FakeVolumes::hasDriveLetter(char letter) {
    // Only the root's first character is raised to upper case, so the letter must be passed in
    // upper case. The first matching drive decides.
    for (auto& d : drives_)
        if (!d->root.empty() && std::toupper(static_cast<unsigned char>(d->root[0])) == letter)
            return d->letterPresent;
    return false;
}

DriveKind FakeVolumes::driveKind(const std::string& root) {
    Drive* drive = FindDrive(root);
    return drive ? drive->kind : DriveKind::Removable;
}

bool FakeVolumes::volumeInformation(const std::string& root, VolumeInfo& info, VolumeError& error) {
    Drive* drive = FindDrive(root);
    // An absent or empty drive reports NotReady ahead of the scripted failure. On either error
    // info is left untouched.
    if (!drive || drive->inserted < 0) {
        error = VolumeError::NotReady;
        return false;
    }
    if (drive->failure != VolumeError::None) {
        error = drive->failure;
        return false;
    }
    info.label = drive->disks[static_cast<std::size_t>(drive->inserted)].label;
    info.serial = drive->serial;
    return true;
}

bool FakeVolumes::diskSpace(const std::string& root, std::int64_t& freeBytes,
                            std::int64_t& totalBytes) {
    Drive* drive = FindDrive(root);
    // The outputs are written only on success.
    if (!drive || !drive->sizeKnown || drive->inserted < 0)
        return false;
    freeBytes = drive->freeBytes;
    totalBytes = drive->totalBytes;
    return true;
}

bool FakeVolumes::fileExists(const std::string& path) {
    return FindFile(path) != nullptr;
}

std::unique_ptr<VolumeFile> FakeVolumes::openForReading(const std::string& path) {
    // Recorded before anything can fail, so the list also holds attempts that throw or return
    // null.
    opened.push_back(path);
    // Runs before the lookup, so a disk swap or a new file made by the hook already counts for
    // this open.
    if (faults.onOpen)
        faults.onOpen();
    const std::string* content = FindFile(path);
    // An unopenable file still passes fileExists, which does not consult the faults.
    if (!content || faults.unopenable.count(path))
        return nullptr;
    // The file gets its own copy of the content, so a later swap or AddFile does not alter what it
    // reads.
    return std::make_unique<FaultyFile>(*content, faults);
}
