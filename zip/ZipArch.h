// TZipArchiver, the archive component: its properties, events and results,
// the one way it reports faults (EZipArchiver), the central directory reader
// and the disk layer of multi-disk sets. It shows boxes only through the
// toolkit it is given and reaches drives and files only through the volume layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encoding/name_detector.h"
#include "engine/unpacker.h"
#include "platform/toolkit.h"
#include "platform/volumes/volumes.h"
#include "zip/ZipInput.h"
#include "zip/ZipRecords.h"
#include "zip/ZipReport.h"
#include "zip/ZipTexts.h"

// A set of enumeration members stored as bits: member n is bit n.
template <typename Enum, typename Bits>
class TSet {
  public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<Enum> members) {
        for (Enum m : members)
            Include(m);
    }
    static constexpr TSet FromBits(Bits bits) {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr bool Contains(Enum m) const { return (bits_ & Bit(m)) != 0; }
    constexpr void Include(Enum m) { bits_ = static_cast<Bits>(bits_ | Bit(m)); }
    constexpr void Exclude(Enum m) { bits_ = static_cast<Bits>(bits_ & ~Bit(m)); }
    constexpr Bits ToBits() const { return bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TSet, TSet) = default;

  private:
    static constexpr Bits Bit(Enum m) { return static_cast<Bits>(Bits{1} << static_cast<int>(m)); }
    Bits bits_ = 0;
};

enum class AddOptsEnum {
    AddDirNames,
    AddRecurseDirs,
    AddMove,
    AddFreshen,
    AddUpdate,
    AddZipTime,
    AddForceDOS,
    AddHiddenFiles,
    AddEncrypt,
    AddSeparateDirs,
    AddDiskSpan,
    AddDiskSpanErase
};
using AddOpts = TSet<AddOptsEnum, std::uint16_t>;

enum class ExtrOptsEnum { ExtrDirNames, ExtrOverWrite, ExtrFreshen, ExtrUpdate, ExtrTest };
using ExtrOpts = TSet<ExtrOptsEnum, std::uint8_t>;

enum class SFXOptsEnum {
    SFXAskCmdLine,
    SFXAskFiles,
    SFXAutoRun,
    SFXHideOverWriteBox,
    SFXCheckSize
};
using SFXOpts = TSet<SFXOptsEnum, std::uint8_t>;

enum class OvrOpts { OvrConfirm, OvrAlways, OvrNever };
// What the engine does with a file that exists already; the values are the
// engine's policy word. ConflictByOptions leaves it to ExtrOverWrite and
// ExtrUpdate/ExtrFreshen, as before.
enum class ExtrConflictOpts {
    ConflictByOptions,
    ConflictSkip,
    ConflictOverwrite,
    ConflictRename,          // the new file as "name (2).ext"
    ConflictRenameExisting,  // the existing file moved to "name (2).ext" first
    ConflictNewer,           // replace only with a newer entry
    ConflictAsk              // OnConflict decides per file
};
enum class CodePageOpts { cpAuto, cpNone, cpOEM };
enum class DeleteOpts { htdFinal, htdAllowUndo };

// The kind of an OnProgress event.
enum class ProgressType {
    FileStarted = 0,
    BytesDone = 1,
    BatchFinished = 2,
    FileCountKnown = 3,
    ByteTotalKnown = 4
};

// How EndRecordSearch ends when it finds nothing: Strict raises, Quiet answers false.
enum class SearchMode { Strict, Quiet };

// The component's exception: a message id, its text and whether the
// reporting step shows it in a box.
class EZipArchiver : public std::exception {
  public:
    static EZipArchiver ForMessage(int id, bool display);
    static EZipArchiver ForMessageNumber(int id, std::int64_t number);
    static EZipArchiver ForMessageText(int id, const std::string& text);
    // The id's text followed by `detail`, which says where or why.
    static EZipArchiver ForMessageWithDetail(int id, const std::string& detail);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    bool ShowToUser() const { return showToUser_; }
    int MessageId() const { return messageId_; }

  private:
    EZipArchiver(int id, std::string message, bool show)
        : message_(std::move(message)), showToUser_(show), messageId_(id) {}
    std::string message_;
    bool showToUser_;
    int messageId_;
};

// Owns everything an engine job points to (ZipExtract.cpp).
class EngineJobStorage;
// The state of one rejoin of a multi-disk set (ZipSpan.cpp).
class SpanRejoin;

class TZipArchiver {
  public:
    using TNotifyEvent = std::function<void(TZipArchiver& sender)>;
    using TProgressEvent = std::function<void(TZipArchiver& sender, ProgressType progrType,
                                              const std::string& filename, std::int64_t fileSize)>;
    using TMessageEvent =
        std::function<void(TZipArchiver& sender, int errCode, const std::string& message)>;
    using TReportEvent = std::function<void(TZipArchiver& sender, const ZipReport& report)>;
    // ConflictAsk: what to do with the existing file of the entry `filename`
    // (its stored path); ConflictSkip, ConflictOverwrite, ConflictRename,
    // ConflictRenameExisting or ConflictNewer, anything else keeps the file.
    using TConflictEvent =
        std::function<ExtrConflictOpts(TZipArchiver& sender, const std::string& filename)>;

    TZipArchiver(Toolkit& toolkit, VolumeSystem& volumes);
    ~TZipArchiver();
    TZipArchiver(const TZipArchiver&) = delete;
    TZipArchiver& operator=(const TZipArchiver&) = delete;

    // Events; an empty one is skipped.
    TNotifyEvent OnDirUpdate;
    TProgressEvent OnProgress;
    TMessageEvent OnMessage;
    // Every report of the component and every engine message, with its
    // origin, id and weight; fired just before OnMessage.
    TReportEvent OnReport;
    // Asked during an extraction under ConflictAsk; without one, files are kept.
    TConflictEvent OnConflict;

    // Published properties.
    bool Verbose() const { return verbose_; }
    void SetVerbose(bool value) { verbose_ = value; }
    bool Trace() const { return trace_; }
    void SetTrace(bool value) { trace_ = value; }
    std::int32_t AddCompLevel() const { return addCompLevel_; }
    void SetAddCompLevel(std::int32_t value) { addCompLevel_ = value; }
    AddOpts AddOptions() const { return addOptions_; }
    void SetAddOptions(AddOpts value) { addOptions_ = value; }
    const std::string& ExtrBaseDir() const { return extrBaseDir_; }
    void SetExtrBaseDir(const std::string& value) { extrBaseDir_ = value; }
    // An open folder the files are unpacked into, in place of ExtrBaseDir and
    // the current folder; -1 (the default): ExtrBaseDir. The descriptor
    // stays the caller's. An engine that takes the folder in its job
    // (EngineTakesTargetFolder) leaves the process's current folder alone,
    // so components on several threads can unpack at once.
    int ExtrBaseFolder() const { return extrBaseFolder_; }
    void SetExtrBaseFolder(int folder) { extrBaseFolder_ = folder; }
    ExtrOpts ExtrOptions() const { return extrOptions_; }
    void SetExtrOptions(ExtrOpts value) { extrOptions_ = value; }
    SFXOpts SFXOptions() const { return sfxOptions_; }
    void SetSFXOptions(SFXOpts value) { sfxOptions_ = value; }
    const std::vector<std::string>& FSpecArgs() const { return fSpecArgs_; }
    void SetFSpecArgs(const std::vector<std::string>& lines) { fSpecArgs_ = lines; }
    bool Unattended() const { return unattended_; }
    void SetUnattended(bool value) { unattended_ = value; }
    const std::string& ZipFilename() const { return zipFilename_; }
    void SetZipFilename(const std::string& value);  // reads the directory at once
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& value);  // keeps the first 255 characters
    const std::string& SFXPath() const { return sfxPath_; }
    void SetSFXPath(const std::string& value) { sfxPath_ = value; }
    const std::string& DLLDirectory() const { return dllDirectory_; }
    void SetDLLDirectory(const std::string& value);  // drops one trailing separator
    OvrOpts SFXOverWriteMode() const { return sfxOverWriteMode_; }
    void SetSFXOverWriteMode(OvrOpts value) { sfxOverWriteMode_ = value; }
    const std::string& SFXCaption() const { return sfxCaption_; }
    void SetSFXCaption(const std::string& value) { sfxCaption_ = value; }
    const std::string& SFXDefaultDir() const { return sfxDefaultDir_; }
    void SetSFXDefaultDir(const std::string& value) { sfxDefaultDir_ = value; }
    const std::string& SFXCommandLine() const { return sfxCommandLine_; }
    void SetSFXCommandLine(const std::string& value) { sfxCommandLine_ = value; }
    const std::string& TempDir() const { return tempDir_; }
    void SetTempDir(const std::string& value) { tempDir_ = value; }
    std::int32_t KeepFreeOnDisk1() const { return keepFreeOnDisk1_; }
    void SetKeepFreeOnDisk1(std::int32_t value) { keepFreeOnDisk1_ = value; }
    std::int32_t MaxVolumeSize() const { return maxVolumeSize_; }
    void SetMaxVolumeSize(std::int32_t value) { maxVolumeSize_ = value; }
    std::int32_t MinFreeVolumeSize() const { return minFreeVolumeSize_; }
    void SetMinFreeVolumeSize(std::int32_t value) { minFreeVolumeSize_ = value; }
    bool ConfirmErase() const { return confirmErase_; }
    void SetConfirmErase(bool value) { confirmErase_ = value; }
    CodePageOpts CodePage() const { return codePage_; }
    void SetCodePage(CodePageOpts value) { codePage_ = value; }
    // How names without the UTF-8 flag are read: Auto guesses the code page
    // from all names of the archive, anything else is used as it is. Read by
    // List and handed to the engine in its job.
    nameenc::NameEncoding NameEncoding() const { return nameEncoding_; }
    void SetNameEncoding(nameenc::NameEncoding value) { nameEncoding_ = value; }
    // The policy for existing files handed to the engine (compact layout; an
    // engine of the long layout gets the nearest flags).
    ExtrConflictOpts ExtrConflict() const { return extrConflict_; }
    void SetExtrConflict(ExtrConflictOpts value) { extrConflict_ = value; }
    // Leave out __MACOSX/, ._*, .DS_Store, Thumbs.db and desktop.ini.
    bool ExtrSkipJunk() const { return extrSkipJunk_; }
    void SetExtrSkipJunk(bool value) { extrSkipJunk_ = value; }
    // Wildcard patterns of entries to leave out, matched like FSpecArgs. They
    // stay set across runs (FSpecArgs is emptied by each run). An engine of
    // the long layout cannot take them: the run is then refused.
    const std::vector<std::string>& FExcludeSpecArgs() const { return fExcludeSpecArgs_; }
    void SetFExcludeSpecArgs(const std::vector<std::string>& lines) { fExcludeSpecArgs_ = lines; }
    DeleteOpts HowToDelete() const { return howToDelete_; }
    void SetHowToDelete(DeleteOpts value) { howToDelete_ = value; }
    std::string VersionInfo() const { return ComponentVersionText; }
    void SetVersionInfo(const std::string&) {}  // the version cannot be assigned

    // Results the owner reads after an operation.
    std::int32_t LastErrorCode() const { return lastErrorCode_; }
    std::int32_t LastFullErrorCode() const { return lastFullErrorCode_; }
    const std::string& LastMessage() const { return lastMessage_; }
    std::int32_t ExtractedCount() const { return extractedCount_; }
    std::int64_t TotalBytesToProcess() const { return totalBytesToProcess_; }
    const std::vector<ZipDirEntry>& Entries() const { return entries_; }
    const std::string& ArchiveComment() const { return archiveComment_; }
    // The encoding the last List read the names in, and how sure it is
    // (Confidence::None when every name was ASCII, UTF-8 or flagged).
    nameenc::EncodingChoice NameEncodingChoice() const { return nameChoice_; }
    bool CancelRequested() const { return cancelRequested_; }
    void SetCancelRequested(bool value) { cancelRequested_ = value; }

    // Internal state, readable for tests and diagnostics.
    bool ExtractBusy() const { return extractBusy_; }
    std::int64_t ArchiveStartOffset() const { return archiveStartOffset_; }
    const std::string& VolumeLabel() const { return volumeLabel_; }
    std::int64_t DiskCapacity() const { return diskCapacity_; }
    std::uint32_t VolumeSerial() const { return volumeSerial_; }
    const std::string& DriveRoot() const { return driveRoot_; }
    std::int32_t CurrentDisk() const { return currentDisk_; }
    std::int32_t LastDisk() const { return lastDisk_; }
    bool ForceDiskPrompt() const { return forceDiskPrompt_; }
    std::int64_t ArchiveFileSize() const { return archiveFileSize_; }
    std::int64_t PhysicalFileSize() const { return physicalFileSize_; }
    bool StructureWarning() const { return structureWarning_; }
    const std::string& WorkFileName() const { return workFileName_; }
    int InputHandle() const { return input_.Handle(); }
    std::int32_t MadeByHost() const { return madeByHost_; }
    std::int32_t MadeByVersion() const { return madeByVersion_; }
    bool Spanned() const { return spanned_; }
    std::int64_t DiskFreeSpace() const { return diskFreeSpace_; }
    std::int64_t EndRecordOffset() const { return endRecordOffset_; }
    std::int64_t CentralDirOffset() const { return centralDirOffset_; }

    // Reporting.
    void ReportMessage(int id);
    std::string LoadMessageText(int id, const std::string& fallback) const;
    void ReportException(const EZipArchiver& e);
    // Fires OnReport for a report of the component's own message table.
    void FireComponentReport(int id, const std::string& text);
    void ClearEntries();

    // The directory reader.
    void List();
    bool EndRecordSearch(EndOfCentralDirRecord& record, SearchMode mode);
    std::string OemTextToAnsi(const std::string& text) const;
    static std::string SlashesToBackslashes(const std::string& text);

    // The disk layer of multi-disk sets (steps of List and of the rejoin).
    void QueryDiskSpace(int mask);
    bool CheckDrive();
    DriveKind PromptForDisk();
    bool MatchDiskVolume(DriveKind kind);
    void SwitchToDisk(std::int32_t disk);

    // The label a removable disk of a set carries, and the name of a part
    // file on a fixed or network drive, for the 0-based `disk`.
    static std::string DiskLabel(std::int32_t disk);
    static std::string PartFileName(const std::string& name, std::int32_t disk);

  private:
    // Where the end records put the central directory, widened to 64 bits.
    struct DirectoryLocation {
        std::uint32_t thisDisk = 0;
        std::uint32_t centralDirDisk = 0;
        std::uint64_t totalEntries = 0;
        std::uint64_t centralDirSize = 0;
        std::uint64_t centralDirStart = 0;
        std::int64_t centralDirEnd = 0;  // where the directory must end on this disk
    };

    void ReadDirectory(std::uint64_t& statedStart);
    DirectoryLocation LocateDirectory(const EndOfCentralDirRecord& record);
    bool ReadZip64Location(DirectoryLocation& location);
    void ReadCentralHeaders(const DirectoryLocation& location);
    void ReadOneHeader(const DirectoryLocation& location);
    bool MoreHeadersFollow(const DirectoryLocation& location);
    bool HeadersEndAt(std::int64_t start, std::int64_t end);
    bool OemConversionApplies(int host, int version) const;
    void DecodeEntryTexts();
    bool FindEndRecordBackwards(EndOfCentralDirRecord& record);
    void FireDirUpdate();

    Toolkit& toolkit_;
    VolumeSystem& volumes_;

    bool verbose_ = false;
    bool trace_ = false;
    std::int32_t addCompLevel_ = 9;
    AddOpts addOptions_;
    std::string extrBaseDir_;
    int extrBaseFolder_ = -1;
    ExtrOpts extrOptions_;
    SFXOpts sfxOptions_{SFXOptsEnum::SFXCheckSize};
    std::vector<std::string> fSpecArgs_;
    bool unattended_ = false;
    std::string zipFilename_;
    std::string password_;
    std::string sfxPath_ = "ArchSFX.bin";
    std::string dllDirectory_;
    OvrOpts sfxOverWriteMode_ = OvrOpts::OvrConfirm;
    std::string sfxCaption_ = "Self-extracting Archive";
    std::string sfxDefaultDir_;
    std::string sfxCommandLine_;
    std::string tempDir_;
    std::int32_t keepFreeOnDisk1_ = 0;
    std::int32_t maxVolumeSize_ = 0;
    std::int32_t minFreeVolumeSize_ = 65536;
    bool confirmErase_ = true;
    CodePageOpts codePage_ = CodePageOpts::cpAuto;
    nameenc::NameEncoding nameEncoding_ = nameenc::NameEncoding::Auto;
    DeleteOpts howToDelete_ = DeleteOpts::htdAllowUndo;
    ExtrConflictOpts extrConflict_ = ExtrConflictOpts::ConflictByOptions;
    bool extrSkipJunk_ = false;
    std::vector<std::string> fExcludeSpecArgs_;

    std::int32_t lastErrorCode_ = 0;
    std::int32_t lastFullErrorCode_ = 0;
    std::string lastMessage_;
    std::vector<ZipDirEntry> entries_;
    // The stored bytes of each entry's name and comment while List runs; the
    // texts are decoded once every name is known.
    struct StoredTexts {
        std::string name;
        std::string comment;
        std::optional<std::string> unicodeName;  // from a valid Unicode path field
    };
    std::vector<StoredTexts> storedTexts_;
    nameenc::EncodingChoice nameChoice_;
    bool cancelRequested_ = false;
    bool extractBusy_ = false;
    std::int32_t extractedCount_ = 0;
    std::int64_t archiveStartOffset_ = 0;
    std::string volumeLabel_;
    std::int64_t diskCapacity_ = 0;
    std::uint32_t volumeSerial_ = 0;
    std::string driveRoot_;
    std::int64_t totalBytesToProcess_ = 0;
    std::int32_t currentDisk_ = 0;
    std::int32_t lastDisk_ = 0;
    bool forceDiskPrompt_ = false;
    std::int64_t archiveFileSize_ = 0;
    std::int64_t physicalFileSize_ = 0;
    bool structureWarning_ = false;
    std::string workFileName_;
    ZipInput input_;
    std::int32_t madeByHost_ = 0;
    std::int32_t madeByVersion_ = 0;
    bool spanned_ = false;
    std::int64_t diskFreeSpace_ = 0;
    std::int64_t endRecordOffset_ = 0;
    std::int64_t centralDirOffset_ = 0;
    std::string archiveComment_;

    // ---- Extraction driver, engine link and rejoin of multi-disk sets
    // (ZipExtract.cpp, ZipEngineLink.cpp, ZipSpan.cpp, ZipPartNames.cpp) ----
  public:
    // Unpacks ZipFilename into ExtrBaseDir through the engine; a multi-disk
    // set is first rejoined into a temporary archive.
    void RunExtraction();
    // Load and release the engine library shared by every component.
    void LoadEngine();
    void UnloadEngine();
    // The engine's version, or 0 when no engine can be loaded.
    std::int32_t QueryEngineVersion();
    // The engine writes into the folder of ExtrBaseFolder without making it
    // the current folder.
    bool EngineTakesTargetFolder();
    // Called only by the engine, with the job's CallerObject in the record.
    static std::int32_t EngineCallback(UnpackerCallbackRecord* record);
    // Copies the multi-disk set whose last disk is `source` into one archive;
    // `output` names a folder ending in '/' or a file, and on return the
    // rejoined archive (empty after a failure). 0 on success, -7/-8/-9 on faults.
    std::int32_t ReadSpan(const std::string& source, std::string& output);

    void* OwnerWindow() const { return ownerWindow_; }
    void SetOwnerWindow(void* window) { ownerWindow_ = window; }
    const void* EngineJob() const { return engineJob_; }
    // While a rejoin runs: whether its writes count as progress, and the
    // file it writes (-1 when none).
    bool CopyProgress() const;
    int OutputHandle() const;
    // The write the rejoin's copy goes through; null is the system's write.
    // Tests put a failing one here (a full disk cannot be had at will).
    using OutputWrite = std::ptrdiff_t (*)(int fd, const void* bytes, std::size_t count);
    void SetOutputWrite(OutputWrite write) { outputWrite_ = write; }

    // The file of disk `disk` (0-based) of the set that `name` belongs to:
    // numbered parts (backup001.zip) or split parts (name.z01 ... name.zip).
    std::string PartFileFor(const std::string& name, std::int32_t disk);
    // The disk number (1-based) a part file name carries, 0 when none.
    static std::int32_t PartNumberOf(const std::string& name);

  private:
    friend class SpanRejoin;

    bool EnterTarget(std::int32_t engineVersion);
    void ReportTargetUnusable(const std::string& reason);
    void FillEngineJob(EngineJobStorage& job, const std::string& archiveName);
    void RunEngineJob(const std::string& archiveName, std::int32_t version);
    std::int32_t HandleEngineCallback(UnpackerCallbackRecord& record);
    ExtrConflictOpts AnswerConflict(const std::string& filename);
    void DispatchEngineAction(const UnpackerCallbackRecord& record);

    bool SplitPartNaming(const std::string& name);

    void* ownerWindow_ = nullptr;
    void* engineJob_ = nullptr;
    bool callbackFault_ = false;
    // The rejoin in progress, which holds its own state for the one call.
    SpanRejoin* rejoin_ = nullptr;
    OutputWrite outputWrite_ = nullptr;
    // ---- end of the driver and rejoin block ----
};
