// The message codes the engine sends with callback action 4. Notices carry 0;
// warnings and errors carry a non-zero code that fits one byte, so callers
// that keep only the low byte still tell them apart.
#pragma once

#include <cstdint>

namespace unpacker {

enum class MessageCode : int32_t {
    Notice = 0,
    // Job and archive level: the job ends.
    BadJob = 1,
    ArchiveUnreadable = 2,
    NotAnArchive = 3,
    MultiDiskArchive = 4,
    EncryptedDirectory = 5,
    OverlappingEntries = 6,
    TargetUnavailable = 7,
    InternalError = 8,
    // Entry level: the entry is skipped, the job goes on.
    UnsupportedMethod = 20,
    UnsupportedEncryption = 21,
    PasswordMissing = 22,
    PasswordWrong = 23,
    DataError = 24,
    CrcError = 25,
    AuthenticationError = 26,
    SizeMismatch = 27,
    BadLocalHeader = 28,
    UnsafeName = 29,
    UnsafeLink = 30,
    WriteError = 31,
    MemoryLimit = 32,
    // Warnings: the entry is handled, or kept as the file system had it.
    FileExists = 40,
    NameChanged = 41,
    HeaderDisagreement = 42,
    AttributeNotSet = 43,
    DirectoryDisagreement = 44,
    SamePath = 45,
    // Notices with a code, sent without the verbose flag: the entry was
    // written as the job's conflict policy asks, beside an existing file.
    Renamed = 46,          // written under a new name
    ExistingRenamed = 47,  // the existing file was moved to a new name first
};

}  // namespace unpacker
