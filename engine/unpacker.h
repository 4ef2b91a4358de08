/* The whole contract of libunpacker.so, the unzip engine behind the archive
 * component. The caller fills a job record, the engine runs the whole job in
 * one call on the calling thread and reports through a callback.
 *
 * Records keep the fields and field order of the engine's job protocol, laid
 * out natively: addresses are pointers, flag words are 32-bit (-1 true, 0
 * false). Byte amounts in the callback record are 64-bit, so totals and
 * sizes above 2 GiB arrive intact.
 *
 * Ownership: every address in a job belongs to the caller. The engine only
 * reads them during UnpackerExec, never changes the job, and keeps no address
 * from a job or a callback record after it returns.
 *
 * Layout: this engine reports a version of 152 or more, so callers hand it the
 * compact layout (UnpackerJob). It also accepts the long layout
 * (UnpackerJobLong) of older callers; the position of the end marker tells
 * the two apart. A job with neither marker gets message code 1 and nothing
 * else is done.
 *
 * Threads: UnpackerExec runs on the calling thread and makes every callback
 * on it, synchronously, with the job's CallerObject. The engine decodes on
 * worker threads of its own, which it ends before it returns. A non-zero
 * answer from the callback stops the job soon after; action 3 follows in
 * every case. Extracted files land below the process's current folder, or
 * below the folder whose descriptor the job names (UnpackerJob.TargetFolder),
 * so that jobs of one process can run on several threads at once.
 */
#ifndef RAVELBOX_ENGINE_UNPACKER_H
#define RAVELBOX_ENGINE_UNPACKER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Engine versions from this one on take the compact job layout. */
#define UNPACKER_COMPACT_VERSION 152
/* Engine versions from this one on read UnpackerJob.TargetFolder. */
#define UNPACKER_TARGET_FOLDER_VERSION 161
#define UNPACKER_END_MARKER 7
#define UNPACKER_LONG_PATTERN_SLOTS 4097
/* The longest password the engine takes, in bytes. */
#define UNPACKER_PASSWORD_LIMIT 1024

/* Callback actions. */
enum UnpackerAction {
    UNPACKER_ACTION_FILE_STARTED = 1, /* MessageText: entry name; Amount: its size */
    UNPACKER_ACTION_BYTES_DONE = 2,   /* Amount: bytes written since the last report */
    UNPACKER_ACTION_JOB_FINISHED = 3, /* once at the end, also after an error or cancel */
    UNPACKER_ACTION_MESSAGE = 4,      /* MessageCode and MessageText: an error, warning, notice */
    UNPACKER_ACTION_FILE_COUNT = 5,   /* Amount: number of entries selected */
    UNPACKER_ACTION_BYTE_TOTAL = 6,   /* Amount: uncompressed bytes of the selected entries */
    /* Only with UNPACKER_CONFLICT_ASK: an entry meets an existing file.
     * MessageText: the entry's path; Amount arrives as UNPACKER_CONFLICT_SKIP.
     * The caller writes its decision for this one file into Amount (one of
     * UNPACKER_CONFLICT_SKIP ... UNPACKER_CONFLICT_NEWER; anything else
     * counts as skip) and answers 0; a non-zero answer stops the job. */
    UNPACKER_ACTION_CONFLICT = 7
};

/* Values of UnpackerJob.ConflictPolicy: what happens when an entry's file
 * exists already (also a file an earlier entry of the same archive wrote). */
enum UnpackerConflictPolicy {
    UNPACKER_CONFLICT_BY_FLAGS = 0,  /* as OverwriteFlag, UpdateFlag, FreshenFlag say */
    UNPACKER_CONFLICT_SKIP = 1,      /* keep the existing file */
    UNPACKER_CONFLICT_OVERWRITE = 2, /* replace it */
    UNPACKER_CONFLICT_RENAME = 3,    /* write the entry as "name (2).ext", first free number */
    UNPACKER_CONFLICT_RENAME_EXISTING = 4, /* move the existing file to "name (2).ext" first */
    UNPACKER_CONFLICT_NEWER = 5,           /* replace it when the entry's time is newer */
    UNPACKER_CONFLICT_ASK = 6              /* ask the caller per file (action 7) */
};

/* Bits of UnpackerJob.FilterFlags. */
/* Leave out what other systems add to archives, in any folder: __MACOSX/,
 * ._* files, .DS_Store, Thumbs.db and desktop.ini. */
#define UNPACKER_FILTER_SKIP_JUNK 0x1

/* UnpackerPatternRecord.Reserved[0]: the pattern includes (0, as before) or
 * excludes (1) the entries it matches. */
#define UNPACKER_PATTERN_INCLUDE 0
#define UNPACKER_PATTERN_EXCLUDE 1

#define UNPACKER_MESSAGE_TEXT_SIZE 512

typedef struct UnpackerCallbackRecord {
    int32_t EngineWord0;    /* the engine's own */
    void* CallerObject;     /* the job's CallerObject, handed back */
    int32_t EngineWord8[2]; /* the engine's own */
    int32_t Action;         /* enum UnpackerAction */
    int32_t MessageCode;    /* action 4: 0 for a notice, non-zero for warnings and errors */
    int64_t Amount;         /* size, byte count, file count or byte total, by action */
    /* Text of the action; ends at the first zero byte, or after all 512 bytes. */
    char MessageText[UNPACKER_MESSAGE_TEXT_SIZE];
} UnpackerCallbackRecord;

/* Answer 0 to go on, non-zero (the component answers -1) to stop the job. */
typedef int32_t (*UnpackerCallback)(UnpackerCallbackRecord* record);

/* The part of the job that both layouts share. */
typedef struct UnpackerJobHead {
    void* ParentWindow;    /* owner window, or 0 when unattended */
    void* CallerObject;    /* handed back in every callback record */
    int32_t CallerVersion; /* 152 */
    UnpackerCallback CallbackAddress;
    int32_t TraceFlag;
    /* Bytes of PasswordText, at most UNPACKER_PASSWORD_LIMIT; 0 means the text
     * ends at its first zero byte (callers of the older layout). */
    int32_t PasswordLength;
    const char* PasswordText; /* may be empty or null */
    int32_t TestFlag;         /* decompress and check, write nothing */
    int32_t Reserved32;
    int32_t Reserved36;
    int32_t AlwaysSetFlag;       /* -1 in every job */
    int32_t VerboseFlag;         /* report notices too */
    int32_t UpdateFlag;          /* extract when newer than the file, or missing */
    int32_t FreshenFlag;         /* extract only when newer than an existing file */
    int32_t DirNamesFlag;        /* keep the stored folder names */
    int32_t OverwriteFlag;       /* replace existing files */
    int32_t PatternCount;        /* 0: every entry */
    const char* ArchiveNameText; /* the archive file, relative to the current folder or absolute */
} UnpackerJobHead;

/* An entry is taken when its stored path (with '/' between folders) matches
 * an include pattern, or there is none, and matches no exclude pattern. */
typedef struct UnpackerPatternRecord {
    const char* Pattern; /* zero-terminated; '*' and '?' wildcards */
    /* Reserved[0]: UNPACKER_PATTERN_INCLUDE or UNPACKER_PATTERN_EXCLUDE (the
     * word was reserved, 0, before: older callers' patterns include).
     * Older engines ignore it and would take an exclude as an include. */
    int32_t Reserved[17];
} UnpackerPatternRecord;

/* Compact layout, for engines of version 152 and later. */
typedef struct UnpackerJob {
    UnpackerJobHead Head;
    UnpackerPatternRecord* PatternRecords; /* PatternCount records, or 0 when none */
    int32_t Reserved76[13];
    /* Where the files land: 0 is the process's current folder, as before;
     * n > 0 is the open folder descriptor n - 1, which stays the caller's.
     * The word was reserved (0) before; engines below
     * UNPACKER_TARGET_FOLDER_VERSION ignore it and write into the current
     * folder, so callers check the version before relying on it. */
    int32_t TargetFolder;
    /* enum UnpackerConflictPolicy. The word was reserved (0) before, so
     * older callers keep the flags' behaviour and older engines ignore it.
     * Any value the engine does not know counts as UNPACKER_CONFLICT_SKIP. */
    int32_t ConflictPolicy;
    /* UNPACKER_FILTER_* bits; unknown bits are ignored. Reserved (0) before. */
    int32_t FilterFlags;
    /* How entry names without the UTF-8 flag are read: 0 guesses the code
     * page from the names, 65001 is UTF-8, any other value is a code page
     * number (437, 850, 852, 866, 1250, 1251, 1252, 932, 936, 949, 950). An
     * unknown number counts as 0. The word was reserved (0) before, so older
     * callers get the guess and older engines ignore it. */
    int32_t NameEncoding;
    int32_t EndMarker; /* 7 */
} UnpackerJob;

/* Long layout, for engines below version 152. */
typedef struct UnpackerJobLong {
    UnpackerJobHead Head;
    int32_t EndMarker;                                     /* 7 */
    const char* PatternTexts[UNPACKER_LONG_PATTERN_SLOTS]; /* unused slots are 0 */
} UnpackerJobLong;

/* Runs the job (an UnpackerJob, or an UnpackerJobLong for old callers) and
 * returns the number of entries extracted, or tested, without error. Never
 * throws, never prints; every problem arrives as callback action 4. */
typedef int32_t (*UnpackerExecFn)(void* job);
/* The engine's version number: 152 or more. */
typedef int32_t (*GetUnpackerVersionFn)(void);

/* Optional entry, looked up by name: the libraries the engine decodes with
 * and their versions, one line of UTF-8 text ("ISA-L 2.30.0, bzip2 1.0.8,
 * ..."), owned by the engine and valid while it is loaded. Callers that do
 * not find it simply show no library versions. */
typedef const char* (*GetUnpackerLibrariesFn)(void);

int32_t UnpackerExec(void* job);
int32_t GetUnpackerVersion(void);
const char* GetUnpackerLibraries(void);

#ifdef __cplusplus
}
#endif

#endif
