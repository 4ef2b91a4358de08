// The password search before an encrypted archive is unpacked: see
// password_finder.h.
#include "batch/password_finder.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <optional>

#include "batch/batch_run.h"

namespace {

// Bit 0 of the general purpose flags: the entry is encrypted.
constexpr std::uint16_t kEncryptedFlag = 0x0001;
// The method number of WinZip AES entries.
constexpr std::uint16_t kAesMethod = 99;

// Engine codes (low byte): no password, a wrong one (check byte or AES
// verifier); then data that does not decode, a wrong CRC or authentication
// code, a size that does not come out, which a damaged entry gives as well.
constexpr int kPasswordMissing = 22;
constexpr int kPasswordWrong = 23;
constexpr int kDataError = 24;
constexpr int kSizeMismatch = 27;

// How many entries are tried before a password is taken unchecked: an entry
// may be unreadable or packed with a method the engine lacks.
constexpr std::size_t kTestEntryLimit = 3;
// How often the observer is asked for one archive.
constexpr int kPromptTries = 3;

bool isEncrypted(const ZipDirEntry& entry) {
    return (entry.Flags & kEncryptedFlag) != 0 || entry.Method == kAesMethod;
}

bool isFolder(const ZipDirEntry& entry) {
    return !entry.FileName.empty() &&
           (entry.FileName.back() == '\\' || entry.FileName.back() == '/');
}

// The length of the UTF-8 sequence that begins with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

void wipeSecret(std::string& secret) {
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

bool hasEncryptedEntry(const std::vector<ZipDirEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), isEncrypted);
}

std::vector<const ZipDirEntry*> passwordTestEntries(const std::vector<ZipDirEntry>& entries) {
    std::vector<const ZipDirEntry*> chosen;
    for (const ZipDirEntry& entry : entries)
        if (isEncrypted(entry) && !isFolder(entry))
            chosen.push_back(&entry);
    std::stable_sort(chosen.begin(), chosen.end(), [](const ZipDirEntry* a, const ZipDirEntry* b) {
        const bool aEmpty = a->UncompressedSize == 0;
        const bool bEmpty = b->UncompressedSize == 0;
        if (aEmpty != bEmpty)
            return bEmpty;
        return a->CompressedSize < b->CompressedSize;
    });
    return chosen;
}

std::string entryPattern(const std::string& componentName) {
    std::string pattern;
    for (std::size_t i = 0; i < componentName.size();) {
        const auto byte = static_cast<unsigned char>(componentName[i]);
        if (byte >= 0x80) {
            pattern += '?';
            i += std::min(sequenceLength(byte), componentName.size() - i);
            continue;
        }
        const char c = componentName[i++];
        pattern += (c == '*' || c == '?' || c == '\\') ? '?' : c;
    }
    return pattern;
}

ProbeVerdict judgeProbe(const std::vector<ZipReport>& reports, int passed) {
    bool undecidable = false;
    for (const ZipReport& report : reports) {
        const int code = report.id & 0xff;
        if (report.origin == ReportOrigin::Engine && code >= kPasswordMissing &&
            code <= kPasswordWrong)
            return ProbeVerdict::Rejected;
        if (report.origin == ReportOrigin::Engine && code >= kDataError && code <= kSizeMismatch)
            return ProbeVerdict::Damaged;
        if (report.severity == ReportSeverity::Error)
            undecidable = true;
    }
    if (undecidable || passed < 1)
        return ProbeVerdict::Undecidable;
    return ProbeVerdict::Opens;
}

PasswordFinder::PasswordFinder(BatchArchiver& archiver, BatchObserver& observer,
                               const BatchSettings& settings, ExtrOpts runOptions)
    : archiver_(archiver),
      observer_(observer),
      passwords_(settings.passwords),
      ask_(settings.askPassword),
      runOptions_(runOptions) {}

PasswordFinder::~PasswordFinder() {
    wipeSecret(lastWorked_);
}

PasswordSearch PasswordFinder::find(const ArchiveResult& archive) {
    cancelled_ = false;
    testedEntry_.clear();
    probeIndex_ = 0;
    // Without any password source the engine reports each encrypted entry
    // itself and unpacks the rest, as it always did; the directory is not
    // even looked through then.
    if (passwords_.empty() && !ask_)
        return PasswordSearch::NotNeeded;
    const std::vector<ZipDirEntry>& entries = archiver_.Entries();
    if (!hasEncryptedEntry(entries))
        return PasswordSearch::NotNeeded;
    probes_ = passwordTestEntries(entries);
    struct ClearProbes {
        std::vector<const ZipDirEntry*>& probes;
        ~ClearProbes() { probes.clear(); }
    } clearProbes{probes_};

    // A candidate's outcome, or nothing to go on with the next one.
    auto consider = [this](const std::string& password) -> std::optional<PasswordSearch> {
        const ProbeVerdict verdict = tryCandidate(password);
        if (cancelled_)
            return PasswordSearch::Cancelled;
        if (verdict == ProbeVerdict::Rejected || verdict == ProbeVerdict::Damaged)
            return std::nullopt;
        return accept(password, verdict == ProbeVerdict::Opens);
    };

    // The last password that worked comes first: the archives of one run
    // mostly share their password, and each check costs a decode.
    if (!lastWorked_.empty())
        if (std::optional<PasswordSearch> outcome = consider(lastWorked_))
            return *outcome;
    for (const std::string& password : passwords_) {
        if (password.empty() || password == lastWorked_)
            continue;
        if (std::optional<PasswordSearch> outcome = consider(password))
            return *outcome;
    }
    for (int attempt = 1; ask_ && attempt <= kPromptTries; ++attempt) {
        std::optional<std::string> answer = observer_.passwordRequested(archive, attempt);
        if (!answer)
            break;
        std::optional<PasswordSearch> outcome;
        if (!answer->empty())
            outcome = consider(*answer);
        wipeSecret(*answer);
        if (outcome)
            return *outcome;
    }
    return PasswordSearch::NoneFits;
}

// Tries `password` on the test entries in turn until one can judge it. An
// entry that can judge no password is left out for the later candidates
// too; one that looks damaged with this candidate only for this one.
ProbeVerdict PasswordFinder::tryCandidate(const std::string& password) {
    bool damaged = false;
    std::size_t next = probeIndex_;
    while (next < probes_.size() && next < kTestEntryLimit) {
        const ZipDirEntry& entry = *probes_[next];
        const ProbeVerdict verdict = probe(password, entry);
        if (cancelled_)
            return ProbeVerdict::Rejected;
        if (verdict == ProbeVerdict::Opens || verdict == ProbeVerdict::Rejected) {
            testedEntry_ = entry.FileName;
            return verdict;
        }
        if (verdict == ProbeVerdict::Undecidable && !damaged)
            probeIndex_ = next + 1;
        damaged = damaged || verdict == ProbeVerdict::Damaged;
        ++next;
    }
    return damaged ? ProbeVerdict::Rejected : ProbeVerdict::Undecidable;
}

// One test decode of `entry` with `password`. Its reports and progress stay
// here: they are about the check, not about unpacking the archive.
ProbeVerdict PasswordFinder::probe(const std::string& password, const ZipDirEntry& entry) {
    std::vector<ZipReport> reports;
    archiver_.SetOnReport([&reports](const ZipReport& report) { reports.push_back(report); });
    archiver_.SetOnProgress([this](ProgressType, const std::string&, std::int64_t) {
        if (!cancelled_ && observer_.cancelRequested()) {
            cancelled_ = true;
            archiver_.SetCancelRequested(true);
        }
    });
    ExtrOpts test = runOptions_;
    test.Include(ExtrOptsEnum::ExtrTest);
    archiver_.SetExtrOptions(test);
    archiver_.SetFSpecArgs({entryPattern(entry.FileName)});
    archiver_.SetPassword(password);
    archiver_.RunExtraction();
    const int passed = archiver_.ExtractedCount();
    archiver_.SetFSpecArgs({});
    archiver_.SetExtrOptions(runOptions_);
    archiver_.SetOnReport(nullptr);
    archiver_.SetOnProgress(nullptr);
    return judgeProbe(reports, passed);
}

PasswordSearch PasswordFinder::accept(const std::string& password, bool checked) {
    archiver_.SetPassword(password);
    if (!checked)
        return PasswordSearch::Unchecked;
    if (&password != &lastWorked_) {
        wipeSecret(lastWorked_);
        lastWorked_ = password;
    }
    return PasswordSearch::Found;
}
