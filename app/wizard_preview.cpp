// The preview's rows: the batch core's dry run (planBatch), which applies
// the layout, smart and "(2)" rules exactly as the run will.
//
// Until batch/batch_plan.h is on this branch's base, the rows come from the
// archives' directories and the layout's folder names, with the smart
// layout shown as a folder per archive (where it lands at most). Once the
// header is there the first branch is compiled and the second can go.
#include "app/wizard_preview.h"

#if __has_include("batch/batch_plan.h")

#include "batch/batch_plan.h"

std::vector<PreviewRow> planPreview(BatchArchiver& archiver, const BatchSettings& settings,
                                    const std::vector<BatchItem>& items) {
    std::vector<PreviewRow> rows;
    for (ArchivePlan& plan : planBatch(archiver, settings, items))
        rows.push_back(PreviewRow{std::move(plan.name), std::move(plan.target), plan.entries,
                                  plan.bytes, std::move(plan.conflicts), std::move(plan.fault),
                                  plan.done});
    return rows;
}

#else

#include <sys/stat.h>

#include "batch/target_folder.h"

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Reads one archive's directory and counts what it would write and meet.
void readDirectory(BatchArchiver& archiver, const BatchSettings& settings, const BatchItem& item,
                   PreviewRow& row) {
    archiver.SetOnReport([&row](const ZipReport& report) {
        if (report.severity == ReportSeverity::Error && row.fault.empty())
            row.fault = report.text;
    });
    archiver.SetZipFilename(joined(settings.sourceFolder, item.name));
    archiver.SetOnReport(nullptr);
    for (const ZipDirEntry& entry : archiver.Entries()) {
        if (!entry.FileName.empty() && entry.FileName.back() == '/')
            continue;
        ++row.entries;
        row.bytes += entry.UncompressedSize;
        std::string name = entry.FileName;
        if (!settings.folderNames)
            name = name.substr(name.find_last_of('/') + 1);
        if (exists(joined(row.target, name)))
            row.conflicts.push_back(entry.FileName);
    }
}

}  // namespace

std::vector<PreviewRow> planPreview(BatchArchiver& archiver, const BatchSettings& settings,
                                    const std::vector<BatchItem>& items) {
    std::vector<PreviewRow> rows;
    FolderNames names;
    for (const BatchItem& item : items) {
        PreviewRow row;
        row.name = item.name;
        row.target = settings.baseFolder;
        if (settings.layout != TargetLayout::Base)
            row.target =
                joined(settings.baseFolder, names.take(safeFolderName(item.folderStem).name)) + "/";
        if (!item.missingPart.empty())
            row.fault = "Teil fehlt: " + item.missingPart;
        else
            readDirectory(archiver, settings, item, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

#endif
