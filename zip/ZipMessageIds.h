// The ids of the archive component's message table (ZipTexts), by meaning.
// Every report of the component is one of these ids; the table holds its
// German text. The enumeration is unscoped so an id passes wherever the
// component takes an `int` (ReportMessage, EZipArchiver's constructors) and
// reads back from `LastErrorCode` without a cast.
#pragma once

#include <cstdint>

namespace ZipMessage {

enum ZipMessageId : std::int32_t {
    // General.
    PackerFatal = 10101,
    NoArchiveGiven = 10102,
    OutOfMemory = 10103,
    WrongPasswordIgnored = 10104,
    CopyingFrom = 10105,  // the caption of each entry the rejoin copies
    SfxHeaderCopyError = 10140,
    SpannedRenameNotImplemented = 10141,
    Processing = 10142,
    RenamedTo = 10143,
    NoPasswordToAdd = 10150,
    NoPasswordToExtract = 10151,

    // Reading the directory.
    ArchiveSeekError = 10201,
    ListUnknownError = 10202,
    StructureWarning = 10203,     // the directory is not where the end record says
    UnknownTrailingData = 10204,  // bytes after the end of the archive

    // Adding and deleting (no operation of this component reports them).
    NothingToAdd = 10301,
    AutoRunNeedsPassword = 10302,
    FreshenUpdateOnSpanned = 10303,
    AutoSfxError = 10304,
    NothingToDelete = 10401,

    // Extraction.
    UnpackerFatal = 10501,
    MaybeNotAllExtracted = 10502,
    UnpackerWithoutStreams = 10503,
    // The folder to unpack into cannot be entered; nothing was unpacked.
    TargetUnusable = 10504,

    // The packing engine (not used here).
    PackerLoaded = 10601,
    PackerExecMissing = 10602,
    PackerVersionMissing = 10603,
    PackerNotFound = 10604,

    // The unpacking engine.
    UnpackerLoaded = 10701,
    UnpackerExecMissing = 10702,
    UnpackerVersionMissing = 10703,
    UnpackerNotFound = 10704,

    // Self-extracting archives (not used here).
    SfxTextsTooLong = 10801,
    SfxStubNotFound = 10802,
    SfxInputNotZip = 10803,
    NoExeGiven = 10901,
    InputNotExe = 10902,
    UnknownSfxFormat = 10903,

    // Files, disks and multi-disk sets.
    FileNotFound = 11001,
    ArchiveOpenFailed = 11002,
    UnknownDrive = 11003,       // %s: the drive
    DriveNotAvailable = 11004,  // %s: the drive
    VolumeLabelNotChanged = 11005,
    NoMemoryForMessage = 11006,
    CancelledByUser = 11007,
    InputSeekError = 11008,
    OutputCreateFailed = 11009,
    OutputWriteError = 11010,
    EndRecordReadError = 11011,
    LocalHeaderReadError = 11012,
    CentralHeaderReadError = 11013,
    LocalHeaderSignature = 11014,
    CentralHeaderSignature = 11015,
    LocalNameReadError = 11016,
    CentralNameReadError = 11017,
    LocalExtraReadError = 11018,
    CentralExtraReadError = 11019,
    DataDescriptorError = 11020,
    PackedDataReadError = 11021,
    FileCommentReadError = 11022,
    ArchiveCommentReadError = 11023,
    SpanUnknownError = 11024,
    UnattendedSpanning = 11025,
    LocalHeaderNotInDirectory = 11026,
    TempFileCreateFailed = 11027,
    LocalHeaderWriteError = 11028,
    CentralHeaderWriteError = 11029,
    EndRecordWriteError = 11030,
    SpanMarkerReadError = 11031,
    DiskFull = 11032,
    InsertLastDisk = 11033,
    InsertDiskOf = 11034,  // %.1d of %.1d
    InDrive = 11035,       // %s: the drive
    NotAZipArchive = 11036,
    FirstDiskGiven = 11037,
    MiddleDiskGiven = 11038,  // %d: the disk number
    FileExistsOverwrite = 11039,
    DiskInUseOverwrite = 11040,
    SfxCannotSpan = 11041,
    CentralNameCopyError = 11042,
    EndRecordSkipError = 11043,
    ArchiveCommentCopyError = 11044,
    FirstFileGiven = 11045,
    InsertDiskVolume = 11046,  // %.1d: the disk number
};

// The range the table's ids lie in.
inline constexpr std::int32_t FirstMessageId = PackerFatal;
inline constexpr std::int32_t LastMessageId = InsertDiskVolume;

}  // namespace ZipMessage
