// The extraction driver of TZipArchiver: loads the unzip engine, builds its
// job in the compact or the long layout, runs it, and turns the engine's
// callbacks into progress events and reports.
#include <string.h>  // explicit_bzero
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/install_layout.h"
#include "zip/ZipArch.h"
#include "zip/ZipCodePage.h"
#include "zip/ZipEngineLink.h"
#include "zip/ZipFiles.h"

namespace {

constexpr std::int32_t CallerVersion = 152;
constexpr std::int32_t FlagTrue = -1;
// The engine takes passwords of up to this many bytes, with their length.
constexpr std::size_t PasswordCharacters = UNPACKER_PASSWORD_LIMIT;
// An unattended run of an encrypted archive without a password gets this
// many filler characters, so the engine skips what it cannot decrypt instead
// of stopping to ask.
constexpr std::size_t FillerPasswordLength = 79;

std::int32_t Flag(bool value) {
    return value ? FlagTrue : 0;
}

std::string SystemTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return WithTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

// The engine runs in ExtrBaseDir, so a relative archive name is made absolute
// against the folder that is current before the change.
std::string AbsoluteName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return name;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return name;
    std::string absolute = WithTrailingSlash(cwd) + name;
    std::free(cwd);
    return absolute;
}

// The filler is built here rather than stored: it is a fixed placeholder,
// never a secret, and it is neither logged nor shown.
std::string FillerPassword() {
    return std::string(FillerPasswordLength, '#');
}

std::unique_ptr<char[]> TextBlock(const std::string& text) {
    auto block = std::make_unique<char[]>(text.size() + 1);
    text.copy(block.get(), text.size());
    block[text.size()] = '\0';
    return block;
}

std::string RecordText(const UnpackerCallbackRecord& record) {
    return std::string(record.MessageText, strnlen(record.MessageText, sizeof record.MessageText));
}

std::string WithoutTrailingControls(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

// Removes the temporary archive of a rejoined set however the run ends.
class TemporaryArchive {
  public:
    ~TemporaryArchive() {
        if (!name_.empty())
            unlink(name_.c_str());
    }
    void Take(const std::string& name) { name_ = name; }

  private:
    std::string name_;
};

}  // namespace

// Everything a job's addresses lead to. It is allocated zero-filled, lives
// exactly as long as the engine call needs it and is freed on every way out;
// the password block is wiped before it is freed.
class EngineJobStorage {
  public:
    explicit EngineJobStorage(bool compact) {
        if (compact)
            compact_ = std::make_unique<UnpackerJob>();
        else
            long_ = std::make_unique<UnpackerJobLong>();
    }
    ~EngineJobStorage() {
        if (password_)
            explicit_bzero(password_.get(), passwordBlockSize_);
    }
    EngineJobStorage(const EngineJobStorage&) = delete;
    EngineJobStorage& operator=(const EngineJobStorage&) = delete;

    void* Record() { return compact_ ? static_cast<void*>(compact_.get()) : long_.get(); }
    UnpackerJobHead& Head() { return compact_ ? compact_->Head : long_->Head; }

    void SetArchiveName(const std::string& name) {
        archiveName_ = TextBlock(name);
        Head().ArchiveNameText = archiveName_.get();
    }

    // The whole password with its length (an 80-byte cut made correct long
    // passwords fail as wrong ones); zero-terminated for older engines.
    void SetPassword(const std::string& password) {
        const std::size_t length = Utf8PrefixLength(password, PasswordCharacters);
        passwordBlockSize_ = length + 1;
        password_ = std::make_unique<char[]>(passwordBlockSize_);
        password.copy(password_.get(), length);
        Head().PasswordText = password_.get();
        Head().PasswordLength = static_cast<std::int32_t>(length);
    }

    // The name encoding travels only in the compact layout; engines of the
    // long one guess as they always did.
    void SetNameEncoding(nameenc::NameEncoding encoding) {
        if (compact_)
            compact_->NameEncoding = static_cast<std::int32_t>(encoding);
    }

    // Only the compact layout carries the target folder (engines from
    // UNPACKER_TARGET_FOLDER_VERSION on read it).
    void SetTargetFolder(int folder) {
        if (compact_)
            compact_->TargetFolder = folder >= 0 ? folder + 1 : 0;
    }

    // The policy word and the filter bits travel only in the compact layout.
    void SetConflictAndFilter(ExtrConflictOpts conflict, bool skipJunk) {
        if (!compact_)
            return;
        compact_->ConflictPolicy = static_cast<std::int32_t>(conflict);
        compact_->FilterFlags = skipJunk ? UNPACKER_FILTER_SKIP_JUNK : 0;
    }

    // Copies the pattern lines (the includes, then the excludes, marked as
    // such) and the end marker into the job. An engine older than the
    // compact layout has 4,097 slots; a longer list would be cut silently,
    // and it cannot tell an exclude, so either is refused.
    void SetPatterns(const std::vector<std::string>& lines,
                     const std::vector<std::string>& excludes) {
        if (!compact_ && lines.size() > UNPACKER_LONG_PATTERN_SLOTS)
            throw std::length_error("more patterns than the long job layout holds");
        if (!compact_ && !excludes.empty())
            throw std::invalid_argument("the engine's job layout holds no exclude patterns");
        const std::size_t count = lines.size() + excludes.size();
        if (compact_ && count > 0)
            patternRecords_ = std::make_unique<UnpackerPatternRecord[]>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const bool exclude = i >= lines.size();
            patterns_.push_back(TextBlock(exclude ? excludes[i - lines.size()] : lines[i]));
            if (compact_) {
                patternRecords_[i].Pattern = patterns_.back().get();
                patternRecords_[i].Reserved[0] =
                    exclude ? UNPACKER_PATTERN_EXCLUDE : UNPACKER_PATTERN_INCLUDE;
            } else {
                long_->PatternTexts[i] = patterns_.back().get();
            }
        }
        if (compact_) {
            compact_->PatternRecords = patternRecords_.get();
            compact_->EndMarker = UNPACKER_END_MARKER;
        } else {
            long_->EndMarker = UNPACKER_END_MARKER;
        }
        Head().PatternCount = static_cast<std::int32_t>(count);
    }

  private:
    std::unique_ptr<UnpackerJob> compact_;
    std::unique_ptr<UnpackerJobLong> long_;
    std::unique_ptr<char[]> archiveName_;
    std::unique_ptr<char[]> password_;
    std::size_t passwordBlockSize_ = 0;
    std::vector<std::unique_ptr<char[]>> patterns_;
    std::unique_ptr<UnpackerPatternRecord[]> patternRecords_;
};

void TZipArchiver::LoadEngine() {
    std::string path;
    if (!dllDirectory_.empty()) {
        const std::string candidate = dllDirectory_ + "/" + ZipEngineLink::EngineLibraryName;
        if (IsRegularFile(candidate))
            path = candidate;
    }
    // Beside the program (the build tree), then in the installed program's
    // private library folder.
    const std::string folder = ZipEngineLink::ProgramFolder();
    for (const std::string& place : {folder, folder + "/" + kPrivateLibraryFolderFromProgram}) {
        const std::string candidate = place + "/" + ZipEngineLink::EngineLibraryName;
        if (path.empty() && !folder.empty() && IsRegularFile(candidate))
            path = candidate;
    }
    if (path.empty())
        path = ZipEngineLink::EngineLibraryName;
    try {
        // A second load would leave the first handle open for ever, and the
        // engine could then never be released: the older one goes first.
        UnloadEngine();
        ZipEngineLink::EngineModule = ZipEngineLink::OpenEngineLibrary(path);
        if (!ZipEngineLink::EngineModule) {
            ReportMessage(ZipMessage::UnpackerNotFound);
            return;
        }
        if (trace_)
            ReportMessage(ZipMessage::UnpackerLoaded);
        void* module = ZipEngineLink::EngineModule;
        ZipEngineLink::EngineExecEntry = reinterpret_cast<UnpackerExecFn>(
            ZipEngineLink::FindEngineEntry(module, "UnpackerExec"));
        ZipEngineLink::EngineVersionEntry = reinterpret_cast<GetUnpackerVersionFn>(
            ZipEngineLink::FindEngineEntry(module, "GetUnpackerVersion"));
        if (!ZipEngineLink::EngineExecEntry)
            ReportMessage(ZipMessage::UnpackerExecMissing);
        if (!ZipEngineLink::EngineVersionEntry)
            ReportMessage(ZipMessage::UnpackerVersionMissing);
    } catch (...) {
        // A failing report handler must not stop the load; the state stands as reached.
    }
}

void TZipArchiver::UnloadEngine() {
    if (ZipEngineLink::EngineModule)
        ZipEngineLink::CloseEngineLibrary(ZipEngineLink::EngineModule);
    ZipEngineLink::EngineModule = nullptr;
    // The entries point into the released library; nothing may call them now.
    ZipEngineLink::EngineExecEntry = nullptr;
    ZipEngineLink::EngineVersionEntry = nullptr;
}

std::int32_t TZipArchiver::QueryEngineVersion() {
    const bool loadsHere = ZipEngineLink::EngineModule == nullptr;
    if (loadsHere)
        LoadEngine();
    if (!ZipEngineLink::EngineModule)
        return 0;
    // An engine without the version entry predates the compact layout.
    const std::int32_t version =
        ZipEngineLink::EngineVersionEntry ? ZipEngineLink::EngineVersionEntry() : 0;
    if (loadsHere)
        UnloadEngine();
    return version;
}

void TZipArchiver::RunExtraction() {
    extractedCount_ = 0;
    if (zipFilename_.empty() || !volumes_.fileExists(zipFilename_)) {
        ReportMessage(ZipMessage::NoArchiveGiven);
        return;
    }
    if (extractBusy_)
        return;
    if (unattended_ && addOptions_.Contains(AddOptsEnum::AddEncrypt) && password_.empty()) {
        password_ = FillerPassword();
        ReportMessage(ZipMessage::MaybeNotAllExtracted);
    }
    extractBusy_ = true;
    cancelRequested_ = false;

    const bool loadsHere = ZipEngineLink::EngineModule == nullptr;
    if (loadsHere)
        LoadEngine();
    // Whatever happens from here on, the run ends idle and releases an
    // engine it loaded itself.
    struct RunEnd {
        TZipArchiver& self;
        bool unload;
        ~RunEnd() {
            if (unload)
                self.UnloadEngine();
            self.cancelRequested_ = false;
            self.extractBusy_ = false;
        }
    } runEnd{*this, loadsHere};
    if (!ZipEngineLink::EngineModule)
        return;

    TemporaryArchive temporary;
    std::string archiveName = zipFilename_;
    if (lastDisk_ != 0) {
        std::string place = tempDir_.empty() ? SystemTempFolder() : WithTrailingSlash(tempDir_);
        if (ReadSpan(zipFilename_, place) != 0)
            return;
        // The rejoin clears the busy flag as it ends; the run is still going.
        extractBusy_ = true;
        temporary.Take(place);
        archiveName = place;
    }
    archiveName = AbsoluteName(archiveName);

    const std::int32_t version = QueryEngineVersion();
    if (!EnterTarget(version))
        return;
    try {
        RunEngineJob(archiveName, version);
    } catch (...) {
        ReportMessage(ZipMessage::UnpackerFatal);
    }
    fSpecArgs_.clear();
    engineJob_ = nullptr;
}

// An engine that takes the target folder in its job gets the open folder;
// otherwise the engine writes relative to the current folder, which is
// changed to the target. When the target cannot be entered, nothing is
// unpacked rather than unpacked elsewhere.
bool TZipArchiver::EnterTarget(std::int32_t engineVersion) {
    int failed = 0;
    if (extrBaseFolder_ >= 0) {
        if (engineVersion < UNPACKER_TARGET_FOLDER_VERSION && fchdir(extrBaseFolder_) != 0)
            failed = errno;
    } else if (!extrBaseDir_.empty() && chdir(extrBaseDir_.c_str()) != 0) {
        failed = errno;
    }
    if (failed != 0)
        ReportTargetUnusable(std::strerror(failed));
    return failed == 0;
}

bool TZipArchiver::EngineTakesTargetFolder() {
    return QueryEngineVersion() >= UNPACKER_TARGET_FOLDER_VERSION;
}

void TZipArchiver::ReportTargetUnusable(const std::string& reason) {
    const std::string text =
        FormatMessageText(LoadMessageText(ZipMessage::TargetUnusable,
                                          "Zielverzeichnis %s kann nicht benutzt werden: %s"),
                          {"\"" + extrBaseDir_ + "\"", reason});
    lastMessage_ = text;
    lastErrorCode_ = ZipMessage::TargetUnusable;
    if (!unattended_)
        toolkit_.showMessage(text);
    FireComponentReport(ZipMessage::TargetUnusable, text);
    if (OnMessage)
        OnMessage(*this, 0, text);
}

void TZipArchiver::RunEngineJob(const std::string& archiveName, std::int32_t version) {
    if (!ZipEngineLink::EngineExecEntry)
        throw std::runtime_error("the engine has no UnpackerExec entry");
    EngineJobStorage job(version >= UNPACKER_COMPACT_VERSION);
    engineJob_ = job.Record();
    FillEngineJob(job, archiveName);
    job.SetPatterns(fSpecArgs_, fExcludeSpecArgs_);
    callbackFault_ = false;
    extractedCount_ = ZipEngineLink::EngineExecEntry(job.Record());
    engineJob_ = nullptr;
    if (callbackFault_)
        throw std::runtime_error("a handler failed during the engine run");
}

void TZipArchiver::FillEngineJob(EngineJobStorage& job, const std::string& archiveName) {
    UnpackerJobHead& head = job.Head();
    head.ParentWindow = unattended_ ? nullptr : ownerWindow_;
    head.CallerObject = this;
    head.CallerVersion = CallerVersion;
    head.CallbackAddress = &TZipArchiver::EngineCallback;
    head.TraceFlag = Flag(trace_);
    head.TestFlag = Flag(extrOptions_.Contains(ExtrOptsEnum::ExtrTest));
    head.Reserved32 = 0;
    head.Reserved36 = 0;
    head.AlwaysSetFlag = FlagTrue;
    head.VerboseFlag = Flag(verbose_);
    if (head.TraceFlag)
        head.VerboseFlag = FlagTrue;
    head.UpdateFlag = Flag(extrOptions_.Contains(ExtrOptsEnum::ExtrUpdate));
    head.FreshenFlag = Flag(extrOptions_.Contains(ExtrOptsEnum::ExtrFreshen));
    if (head.UpdateFlag && head.FreshenFlag)
        head.FreshenFlag = 0;
    head.DirNamesFlag = Flag(extrOptions_.Contains(ExtrOptsEnum::ExtrDirNames));
    head.OverwriteFlag = Flag(extrOptions_.Contains(ExtrOptsEnum::ExtrOverWrite));
    // A policy sets the flags to match, for an engine that reads only them.
    if (extrConflict_ != ExtrConflictOpts::ConflictByOptions) {
        head.OverwriteFlag = Flag(extrConflict_ == ExtrConflictOpts::ConflictOverwrite);
        head.UpdateFlag = Flag(extrConflict_ == ExtrConflictOpts::ConflictNewer);
        if (head.UpdateFlag)
            head.FreshenFlag = 0;
    }
    job.SetConflictAndFilter(extrConflict_, extrSkipJunk_);
    job.SetTargetFolder(extrBaseFolder_);
    job.SetArchiveName(archiveName);
    job.SetPassword(password_);
    job.SetNameEncoding(nameEncoding_);
}

std::int32_t TZipArchiver::EngineCallback(UnpackerCallbackRecord* record) {
    // A record without a caller cannot be matched to a job: the engine is told to stop.
    if (!record || !record->CallerObject)
        return -1;
    return static_cast<TZipArchiver*>(record->CallerObject)->HandleEngineCallback(*record);
}

// Nothing may leave this function as an exception: it runs inside the
// engine's C call. A failing handler stops the job and is reported after it.
std::int32_t TZipArchiver::HandleEngineCallback(UnpackerCallbackRecord& record) {
    try {
        if (record.Action == UNPACKER_ACTION_CONFLICT)
            record.Amount = static_cast<std::int64_t>(AnswerConflict(RecordText(record)));
        else
            DispatchEngineAction(record);
    } catch (...) {
        callbackFault_ = true;
    }
    // The answer is taken before the pump, so a cancel clicked during this
    // pump is answered at the next callback.
    const std::int32_t answer = cancelRequested_ || callbackFault_ ? -1 : 0;
    try {
        toolkit_.processMessages();
    } catch (...) {
        callbackFault_ = true;
    }
    return answer;
}

// The owner's answer for one existing file; only a decision about this
// file counts, anything else (no handler, "ask" again) keeps it.
ExtrConflictOpts TZipArchiver::AnswerConflict(const std::string& filename) {
    ExtrConflictOpts answer =
        OnConflict ? OnConflict(*this, filename) : ExtrConflictOpts::ConflictSkip;
    if (answer == ExtrConflictOpts::ConflictByOptions || answer == ExtrConflictOpts::ConflictAsk)
        answer = ExtrConflictOpts::ConflictSkip;
    return answer;
}

void TZipArchiver::DispatchEngineAction(const UnpackerCallbackRecord& record) {
    switch (record.Action) {
        case UNPACKER_ACTION_FILE_STARTED:
            if (OnProgress)
                OnProgress(*this, ProgressType::FileStarted,
                           SlashesToBackslashes(RecordText(record)), record.Amount);
            break;
        case UNPACKER_ACTION_BYTES_DONE:
            if (OnProgress)
                OnProgress(*this, ProgressType::BytesDone, std::string(), record.Amount);
            break;
        case UNPACKER_ACTION_JOB_FINISHED:
            if (OnProgress)
                OnProgress(*this, ProgressType::BatchFinished, std::string(), 0);
            break;
        case UNPACKER_ACTION_MESSAGE: {
            const std::string text =
                WithoutTrailingControls(SlashesToBackslashes(RecordText(record)));
            lastMessage_ = text;
            if (record.MessageCode != 0) {
                lastErrorCode_ = record.MessageCode & 255;
                lastFullErrorCode_ = record.MessageCode;
            }
            if (OnReport)
                OnReport(*this, ZipReport{ReportOrigin::Engine, record.MessageCode,
                                          SeverityOfEngineCode(record.MessageCode), text});
            if (OnMessage)
                OnMessage(*this, record.MessageCode, text);
            break;
        }
        case UNPACKER_ACTION_FILE_COUNT:
            if (OnProgress)
                OnProgress(*this, ProgressType::FileCountKnown, std::string(), record.Amount);
            break;
        case UNPACKER_ACTION_BYTE_TOTAL:
            totalBytesToProcess_ = record.Amount;
            if (OnProgress)
                OnProgress(*this, ProgressType::ByteTotalKnown, std::string(), record.Amount);
            break;
        default:
            break;
    }
}
