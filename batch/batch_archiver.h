// The operations of the archive component that a batch run uses, as a small
// interface: the real component sits behind ZipBatchArchiver, tests drive the
// run with a scripted archiver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_settings.h"
#include "zip/ZipArch.h"
#include "zip/ZipReport.h"

class BatchArchiver {
  public:
    using ProgressHandler =
        std::function<void(ProgressType kind, const std::string& filename, std::int64_t amount)>;
    using ReportHandler = std::function<void(const ZipReport& report)>;
    // ConflictPolicy::Ask: the decision for the existing file of the entry
    // stored as `path` (Skip, Overwrite, Rename; RenameExisting and Newer
    // work too). Called on the thread that runs the extraction.
    using ConflictHandler = std::function<ConflictPolicy(const std::string& path)>;

    virtual ~BatchArchiver() = default;

    virtual void SetOnProgress(ProgressHandler handler) = 0;
    // Every report of the component or the engine, with origin, id and weight.
    virtual void SetOnReport(ReportHandler handler) = 0;

    virtual void LoadEngine() = 0;
    virtual void UnloadEngine() = 0;
    virtual void SetExtrBaseDir(const std::string& dir) = 0;
    virtual void SetExtrOptions(ExtrOpts options) = 0;
    virtual void SetPassword(const std::string& password) = 0;
    // How names without the UTF-8 flag are read.
    virtual void SetNameEncoding(nameenc::NameEncoding encoding) = 0;
    // Wildcard patterns of the entries to unpack; empty: every entry. Used
    // up by the next RunExtraction.
    virtual void SetFSpecArgs(const std::vector<std::string>& patterns) = 0;
    // What happens to a file that exists already; kept until changed.
    virtual void SetConflictPolicy(ConflictPolicy policy) = 0;
    virtual void SetOnConflict(ConflictHandler handler) = 0;
    // Entries left out of every extraction until changed: what other systems
    // add (__MACOSX/, ._*, .DS_Store, Thumbs.db, desktop.ini) when
    // `skipJunk`, and entries matching one of `excludePatterns`.
    virtual void SetEntryFilter(bool skipJunk, const std::vector<std::string>& excludePatterns) = 0;
    // Reads the archive's directory at once; faults arrive as reports.
    virtual void SetZipFilename(const std::string& path) = 0;
    // The directory read by the last SetZipFilename (empty after a fault).
    virtual const std::vector<ZipDirEntry>& Entries() const = 0;
    virtual void RunExtraction() = 0;
    // The files the last extraction wrote.
    virtual std::int32_t ExtractedCount() const = 0;
    virtual void SetCancelRequested(bool value) = 0;

    // Unpacking on several threads at once (ArchiveAhead). Each thread has
    // an archiver of its own, made by MakeSibling; it shares the loaded
    // engine and asks the user nothing. An archiver that cannot be copied
    // so returns null, and its run unpacks one archive after another.
    virtual std::unique_ptr<BatchArchiver> MakeSibling() { return nullptr; }
    // The open folder the next extraction writes into, without making it
    // the process's current folder; -1: the current folder.
    virtual void SetExtrBaseFolder(int /*folder*/) {}
    // The engine writes into the folder of SetExtrBaseFolder without
    // touching the current folder (engines before that cannot).
    virtual bool TakesTargetFolder() { return false; }
    // The archive read last is one disk of a multi-disk set: its extraction
    // rejoins the set and may ask for disks.
    virtual bool SpansDisks() const { return false; }
    // Lets the front-end handle its pending events, as the component does at
    // each engine event: the run calls it on its own thread while it shows
    // an archive unpacked on another.
    virtual void PumpEvents() {}
};
