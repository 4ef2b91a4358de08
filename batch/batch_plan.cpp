// The preview of a batch run: see batch_plan.h.
#include "batch/batch_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "batch/batch_texts.h"
#include "batch/done_check.h"
#include "batch/entry_paths.h"
#include "batch/smart_layout.h"
#include "batch/target_folder.h"
#include "support/cfile.h"

namespace {

// Works out what a batch would do without unpacking: each archive's directory is read, its entries
// are counted, and its target, finished state and, outside the smart layout, existing files are
// looked up. planBatch feeds the items to one Planner, which remembers the names given to earlier
// items, so the order of the items affects the targets. An archive with a fault still gets a plan,
// with no entries.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A folder opened for looking only; -1 when it is not there.
class LookFolder {
  public:
    LookFolder(int at, const std::string& name, bool followLink) {
        // Without followLink a symbolic link as the last part of the name fails to open and leaves
        // -1, just as a missing folder does.
        fd_ = ::openat(at, name.c_str(), kOpenFolder | (followLink ? 0 : O_NOFOLLOW));
    }
    ~LookFolder() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    LookFolder(const LookFolder&) = delete;
    LookFolder& operator=(const LookFolder&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

class Planner {
  public:
    Planner(BatchArchiver& archiver, const BatchSettings& settings)
        : archiver_(archiver),
          settings_(settings),
          base_(AT_FDCWD, settings.baseFolder, true),
          basePath_(trailingbackslash(settings.baseFolder, true)) {}

    ArchivePlan plan(const BatchItem& item) {
        ArchivePlan plan;
        plan.name = item.name;
        const std::vector<ZipDirEntry>& entries = readDirectory(item, plan.fault);
        // Only files add bytes, while the entry count includes folders: a folder with files of 100
        // and 50 bytes gives 3 entries and 150 bytes.
        for (const ZipDirEntry& entry : entries)
            if (!isFolderEntry(entry))
                plan.bytes += entry.UncompressedSize;
        plan.entries = entries.size();
        if (settings_.layout == TargetLayout::Smart)
            placeSmart(item, entries, plan);
        else
            placeInFolder(item, entries, plan);
        return plan;
    }

  private:
    // Returns a reference, either to the archiver's own list, which is used before the next
    // archive is read, or to none_ when `fault` was set.
    const std::vector<ZipDirEntry>& readDirectory(const BatchItem& item, std::string& fault) {
        if (!item.missingPart.empty()) {
            fault = translation::fill(batchtext::kPartMissing, {item.missingPart});
            return none_;
        }
        const std::string path = trailingbackslash(settings_.sourceFolder, true) + item.name;
        struct stat info {};
        // stat follows links, so a link to a regular file is accepted; a folder or a pipe is
        // turned away before the archiver opens it.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            fault = batchtext::kNotRegularFile.str();
            return none_;
        }
        // Reports arrive while SetZipFilename runs, so the handler has to be in place before it.
        // The first error is kept, as later ones often follow from it.
        archiver_.SetOnReport([&fault](const ZipReport& report) {
            if (report.severity == ReportSeverity::Error && fault.empty())
                fault = report.text;
        });
        archiver_.SetZipFilename(path);
        // The handler refers to the caller's `fault`, so it must not outlive this call.
        archiver_.SetOnReport(nullptr);
        if (!fault.empty())
            return none_;
        return archiver_.Entries();
    }

    // Layouts Base and PerArchive: a folder that may exist, with the
    // entries' files in it.
    void placeInFolder(const BatchItem& item, const std::vector<ZipDirEntry>& entries,
                       ArchivePlan& plan) {
        std::string own;
        if (settings_.layout == TargetLayout::PerArchive)
            own = names_.take(safeFolderName(item.folderStem).name);
        plan.target = basePath_ + (own.empty() ? "" : own + "/");
        plan.done =
            alreadyUnpacked(base_.fd(), settings_.layout, settings_.folderNames, own, entries);
        // The Base layout has no folder of its own and looks at "." instead. The descriptor lent
        // to `placement` stays open until existingEntries has returned.
        LookFolder folder(base_.fd(), own.empty() ? "." : own, false);
        EntryPlacement placement;
        placement.rootFd = folder.fd();
        placement.folderNames = settings_.folderNames;
        plan.conflicts = existingEntries(entries, placement);
    }

    // The smart layout never meets an existing file: its result gets a
    // name of its own. It is done when the result's first name holds it.
    void placeSmart(const BatchItem& item, const std::vector<ZipDirEntry>& entries,
                    ArchivePlan& plan) {
        const SmartShape shape = smartShape(entries, settings_.folderNames);
        const std::string stem = safeFolderName(item.folderStem).name;
        const std::string wanted = shape.single ? shape.top : stem;
        const bool isFile = shape.single && shape.isFile;
        // A fault leaves the entry list empty, which says nothing about the result on disk, so
        // such an archive is not looked up as done.
        plan.done = plan.fault.empty() && alreadyUnpacked(base_.fd(), TargetLayout::Smart,
                                                          settings_.folderNames, stem, entries);
        // Without skip-done a done archive is unpacked again, beside the
        // first result.
        const std::string name = plan.done && settings_.skipDone
                                     ? wanted
                                     : freeName(base_.fd(), wanted, isFile, smartTaken_);
        // Nothing is created during a preview, so the disk cannot show which names earlier items
        // were given. If two archives both want "photos", the second freeName call learns of the
        // first from this set.
        smartTaken_.insert(name);
        plan.target = basePath_ + name + (isFile ? "" : "/");
    }

    BatchArchiver& archiver_;
    // Held by reference: the settings must outlive the planner.
    const BatchSettings& settings_;
    LookFolder base_;
    std::string basePath_;
    FolderNames names_;
    std::set<std::string> smartTaken_;
    std::vector<ZipDirEntry> none_;
};

}  // namespace

std::vector<ArchivePlan> planBatch(BatchArchiver& archiver, const BatchSettings& settings,
                                   const std::vector<BatchItem>& items) {
    // Must come before the first directory is read, since it decides how names without the UTF-8
    // flag are read.
    archiver.SetNameEncoding(settings.nameEncoding);
    Planner planner(archiver, settings);
    std::vector<ArchivePlan> plans;
    plans.reserve(items.size());
    for (const BatchItem& item : items)
        plans.push_back(planner.plan(item));
    return plans;
}
