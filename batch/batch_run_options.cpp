// The batch run's options beyond plain unpacking: test only, skip-done, the
// smart layout, nested archives and removing an archive after success. The
// plain run (batch_run.cpp) hands an item over here only when one of them is
// on, so it costs nothing otherwise.
#include <algorithm>

#include "batch/after_success.h"
#include "batch/batch_run.h"
#include "batch/batch_texts.h"
#include "batch/nested_archives.h"
#include "batch/smart_layout.h"
#include "support/cfile.h"

namespace {

// For names put into report texts whose placeholders carry no quotes of their own: a folder
// /out/a/ becomes "/out/a/" with the quotes as part of the text. Quotes inside the name are not
// escaped.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// One of these settings is enough to leave the plain path, and canRunAhead() asks here too. A new
// setting that adds a step after the unpacking has to be listed here, or archives unpacked ahead
// would miss that step.
bool BatchExtractor::asksForOptions(const BatchSettings& settings) {
    return settings.testOnly || settings.skipDone || settings.layout == TargetLayout::Smart ||
           settings.nestedDepth > 0 || settings.afterSuccess != AfterSuccess::Keep;
}

// Expects current_ to point at the item's result and the archiver to hold its directory already.
// The order of the branches is a rule: testing wins over every layout, and the smart layout does
// its own nesting and removal.
void BatchExtractor::unpackWithOptions(const BatchSettings& settings, const BatchItem& item,
                                       int number, int count) {
    if (settings.testOnly) {
        // Leaves before any target is prepared and before removeWhenClean(), so a tested archive
        // stays where it is even when settings.afterSuccess asks for Trash or Delete.
        testArchive(number, count);
        return;
    }
    // A copy: reading a nested archive replaces the archiver's directory.
    const std::vector<ZipDirEntry> entries = archiver_.Entries();
    // Taken before a folder is prepared or an entry written, as removeWhenClean() measures both
    // the written files and the archive's parts against this moment. Taken later, a change made
    // during the unpacking could pass unnoticed.
    archiveStarted_ = fileClockNow();
    if (settings.layout == TargetLayout::Smart) {
        unpackSmart(settings, item, entries, number, count);
        return;
    }
    // An unusable folder skips only the extraction and the nested archives; the observer still
    // hears of the start, and the state is settled as for the others.
    TargetFolder folder = prepareTarget(settings, item);
    observer_.archiveStarting(number, count, *current_);
    if (folder.ok()) {
        extractInto(folder);
        unpackNested(settings, item, folder, entries);
    }
    // Has to come before removeWhenClean(), which passes the whole result on to decide whether the
    // archive may go.
    settleState();
    EntryPlacement placement;
    // The folder object lives to the end of this method, so its descriptor is still open while
    // removeWhenClean() looks at the entries.
    placement.rootFd = folder.fd();
    placement.folderNames = settings.folderNames;
    removeWhenClean(settings, entries, placement);
}

// Every entry decoded and checked in the engine's test mode, in whatever
// folder is current: the engine writes nothing then.
void BatchExtractor::testArchive(int number, int count) {
    observer_.archiveStarting(number, count, *current_);
    runComponent();
    // The state is settled as for an unpacked archive first and renamed afterwards. A test with
    // warnings ends as Tested too, its warnings staying in the reports; a failed or stopped test
    // keeps its state.
    settleState();
    if (current_->state == ArchiveState::Unpacked ||
        current_->state == ArchiveState::UnpackedWithWarnings)
        current_->state = ArchiveState::Tested;
}

// Resuming a run: an archive whose target holds every entry with its size
// and time is not unpacked again.
bool BatchExtractor::skipWhenDone(const BatchSettings& settings, const BatchItem& item,
                                  const std::vector<ZipDirEntry>& entries, int number, int count) {
    // Returns true when the item is dealt with, its start announced and its state set; false
    // leaves the result untouched and the name unclaimed, so the item can be unpacked in the usual
    // way.
    const std::string stem = safeFolderName(item.folderStem).name;
    // The folder to look in, relative to the base: PerArchive asks for the name the run would
    // give, without claiming it, Smart takes the plain stem, and Base has no folder of its own.
    const std::string own = settings.layout == TargetLayout::PerArchive ? folderNames_.peek(stem)
                            : settings.layout == TargetLayout::Smart    ? stem
                                                                        : std::string();
    if (!alreadyUnpacked(base_.fd(), settings.layout, settings.folderNames, own, entries))
        return false;
    // Claimed although nothing is unpacked: otherwise a later archive with the same stem would be
    // compared with this folder as well.
    if (settings.layout == TargetLayout::PerArchive)
        folderNames_.take(stem);
    const std::string base = trailingbackslash(base_.path(), true);
    // With base /out/, a single top folder "photos" gives /out/photos/ and a single file "a.txt"
    // gives /out/a.txt without the slash. A smart archive with several top entries falls to the
    // other branch and gets /out/stem/.
    const SmartShape shape = smartShape(entries, settings.folderNames);
    if (settings.layout == TargetLayout::Smart && shape.single)
        current_->target = base + shape.top + (shape.isFile ? "" : "/");
    else
        current_->target = base + (own.empty() ? "" : own + "/");
    observer_.archiveStarting(number, count, *current_);
    addReport(ReportSeverity::Info,
              translation::fill(batchtext::kAlreadyDoneReport, {quoted(current_->target)}));
    // Set by hand rather than through settleState(), since nothing ran that it could be settled
    // from.
    current_->state = ArchiveState::AlreadyDone;
    return true;
}

// Unpacks into a staging folder made in the base folder and lets finish() put the result in its
// place afterwards. The final name is therefore known only after the extraction.
void BatchExtractor::unpackSmart(const BatchSettings& settings, const BatchItem& item,
                                 const std::vector<ZipDirEntry>& entries, int number, int count) {
    const SmartShape shape = smartShape(entries, settings.folderNames);
    SmartStaging staging = SmartStaging::create(base_);
    // Provisional: the observer is told the base folder at the start, and finish() supplies the
    // real target below.
    current_->target = trailingbackslash(base_.path(), true);
    if (!staging.folder().ok())
        addReport(ReportSeverity::Error,
                  translation::fill(batchtext::kTargetUnusable,
                                    {quoted(staging.folder().path()), staging.folder().reason()}));
    observer_.archiveStarting(number, count, *current_);
    if (staging.folder().ok()) {
        extractInto(staging.folder());
        // Nested archives are unpacked before finish(), while their outer entries still lie in the
        // staging folder, so what they add is moved along with the rest.
        unpackNested(settings, item, staging.folder(), entries);
    }
    const SafeFolderName safe = safeFolderName(item.folderStem);
    const SmartResult landed = staging.finish(base_, shape, safe.name);
    if (!landed.target.empty())
        current_->target = landed.target;
    // At most one of the three is reported. A failed move comes first; a stem unfit as a folder
    // name matters only where the whole folder was kept under that name; and a name both changed
    // and taken gives only the former report, which shows the final name anyway.
    if (!landed.reason.empty())
        addReport(ReportSeverity::Error,
                  translation::fill(batchtext::kLeftInStaging,
                                    {quoted(landed.target), quoted(landed.wanted), landed.reason}));
    else if (landed.wholeFolder && safe.changed)
        addReport(ReportSeverity::Warning,
                  translation::fill(batchtext::kBadFolderName,
                                    {quoted(item.folderStem), quoted(landed.name)}));
    else if (!landed.empty && landed.name != landed.wanted)
        addReport(
            ReportSeverity::Warning,
            translation::fill(batchtext::kNameTaken, {quoted(landed.wanted), quoted(landed.name)}));
    settleState();
    EntryPlacement placement;
    placement.folderNames = settings.folderNames;
    if (landed.wholeFolder) {
        placement.rootFd = staging.folder().fd();  // the descriptor follows the renamed folder
    } else {
        // The single top entry now lies directly in the base folder, perhaps under another name.
        // With renamedFrom "photos" and renamedTo "photos (2)", the entry photos/a.jpg is to be
        // found as photos (2)/a.jpg.
        placement.rootFd = base_.fd();
        placement.renamedFrom = shape.top;
        placement.renamedTo = landed.name;
    }
    removeWhenClean(settings, entries, placement);
}

// Called after the outer extraction, with the outer archive's entries as a copy, and adds the
// nested files to the count of the same result. A cancelled outer archive starts no nested one.
void BatchExtractor::unpackNested(const BatchSettings& settings, const BatchItem& item,
                                  const TargetFolder& folder,
                                  const std::vector<ZipDirEntry>& entries) {
    if (settings.nestedDepth <= 0 || cancelled_)
        return;
    NestedArchives::Hooks hooks;
    hooks.report = [this](ReportSeverity severity, const std::string& text) {
        addReport(severity, text);
    };
    hooks.extract = [this] {
        // The flag is up only while the engine runs, as in the outer extraction. A negative count
        // is taken as 0, so that it cannot lower the number of files already written.
        extracting_ = true;
        archiver_.RunExtraction();
        extracting_ = false;
        return std::max<std::int32_t>(archiver_.ExtractedCount(), 0);
    };
    // Reads the member at each call, so a cancel arriving between two nested archives is seen.
    hooks.cancelled = [this] { return cancelled_; };
    NestedArchives nested(archiver_, std::move(hooks), settings.nestedDepth,
                          nestedBudget(settings.nestedLimit, settings.sourceFolder, item.parts));
    current_->written += nested.unpack(folder, entries, settings.folderNames);
}

// The archive and all its parts go to the trash (or are deleted) only when
// every entry was written or is there unchanged.
void BatchExtractor::removeWhenClean(const BatchSettings& settings,
                                     const std::vector<ZipDirEntry>& entries,
                                     const EntryPlacement& placement) {
    if (settings.afterSuccess == AfterSuccess::Keep)
        return;
    if (!unpackedCleanly(*current_, cancelled_, entries, placement, archiveStarted_)) {
        addReport(ReportSeverity::Info, batchtext::kKeptNotClean);
        return;
    }
    // Asked after the entries proved clean: a part altered since the start is no longer the file
    // that was unpacked, and removing it could lose data.
    const std::string changed =
        changedPart(settings.sourceFolder, current_->parts, archiveStarted_);
    if (!changed.empty()) {
        addReport(ReportSeverity::Warning,
                  translation::fill(batchtext::kKeptChanged, {quoted(changed)}));
        return;
    }
    // Each warning is reported by itself, and the parts that did go are still listed below, so a
    // partly removed set shows both.
    for (const std::string& warning :
         removeArchiveParts(settings.sourceFolder, settings.afterSuccess, *current_))
        addReport(ReportSeverity::Warning, warning);
    if (!current_->removedParts.empty())
        addReport(ReportSeverity::Info, removedPartsLine(*current_));
    // Settled again because the removal may have added warnings after the caller settled the
    // state.
    settleState();
}
