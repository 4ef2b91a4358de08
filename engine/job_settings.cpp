// Reads a caller's job record into JobSettings.
#include "engine/job_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace unpacker {
namespace {

// The target folder, policy and filter words took the last three reserved
// words: the words after them stay where they were.
static_assert(offsetof(UnpackerJob, TargetFolder) + 4 == offsetof(UnpackerJob, ConflictPolicy));
static_assert(offsetof(UnpackerJob, ConflictPolicy) + 4 == offsetof(UnpackerJob, FilterFlags));
static_assert(offsetof(UnpackerJob, FilterFlags) + 4 == offsetof(UnpackerJob, NameEncoding));
static_assert(offsetof(UnpackerJob, Reserved76) + 16 * 4 == offsetof(UnpackerJob, NameEncoding));

bool flag(int32_t word) {
    return word != 0;
}

void addPattern(std::vector<std::string>& patterns, const char* text) {
    if (text != nullptr && text[0] != '\0') {
        patterns.emplace_back(text);
    }
}

void addPatternRecord(JobSettings& settings, const UnpackerPatternRecord& record) {
    addPattern(
        record.Reserved[0] == UNPACKER_PATTERN_EXCLUDE ? settings.excludes : settings.patterns,
        record.Pattern);
}

}  // namespace

std::optional<JobSettings> readJobSettings(const void* job) {
    // Both layouts start with the same head; the end marker tells them
    // apart. The long layout's marker is checked first: in a compact record
    // that word is the low half of the aligned pattern array address (or 0),
    // never 7, so a 7 there means the long layout. Only then is the compact
    // marker read, which in a long record would fall among pattern addresses.
    auto compact = static_cast<const UnpackerJob*>(job);
    auto longJob = static_cast<const UnpackerJobLong*>(job);
    bool isCompact = longJob->EndMarker != UNPACKER_END_MARKER;
    if (isCompact && compact->EndMarker != UNPACKER_END_MARKER) {
        return std::nullopt;
    }
    const UnpackerJobHead& head = compact->Head;
    JobSettings settings;
    if (head.ArchiveNameText != nullptr) {
        settings.archiveName = head.ArchiveNameText;
    }
    // Passwords are taken whole: a cut password would only be reported as
    // wrong. A text without a length ends at its first zero byte.
    if (head.PasswordText != nullptr) {
        size_t length = head.PasswordLength > 0
                            ? static_cast<size_t>(head.PasswordLength)
                            : strnlen(head.PasswordText, UNPACKER_PASSWORD_LIMIT);
        settings.password.assign(head.PasswordText,
                                 std::min<size_t>(length, UNPACKER_PASSWORD_LIMIT));
    }
    settings.test = flag(head.TestFlag);
    settings.verbose = flag(head.VerboseFlag) || flag(head.TraceFlag);
    settings.update = flag(head.UpdateFlag);
    settings.freshen = flag(head.FreshenFlag) && !settings.update;
    settings.dirNames = flag(head.DirNamesFlag);
    settings.overwrite = flag(head.OverwriteFlag);
    settings.memory = memoryLimitsFromEnvironment();
    int32_t count = head.PatternCount > 0 ? head.PatternCount : 0;
    applyConflictPolicy(settings, isCompact ? compact->ConflictPolicy : 0);
    if (isCompact) {
        settings.targetFolder = compact->TargetFolder > 0 ? compact->TargetFolder - 1 : -1;
        settings.skipJunk = (compact->FilterFlags & UNPACKER_FILTER_SKIP_JUNK) != 0;
        settings.nameEncoding = nameenc::encodingFromNumber(compact->NameEncoding)
                                    .value_or(nameenc::NameEncoding::Auto);
        if (compact->PatternRecords != nullptr) {
            for (int32_t i = 0; i < count; ++i) {
                addPatternRecord(settings, compact->PatternRecords[i]);
            }
        }
    } else {
        for (int32_t i = 0; i < count && i < UNPACKER_LONG_PATTERN_SLOTS; ++i) {
            addPattern(settings.patterns, longJob->PatternTexts[i]);
        }
    }
    return settings;
}

}  // namespace unpacker
