// Conflict policies for existing files: see conflict_policy.h.
#include "engine/conflict_policy.h"

#include <algorithm>
#include <cerrno>

#include "engine/job_settings.h"

namespace unpacker {
namespace {

// Names tried for a renamed file before giving up: "(2)" up to this.
constexpr unsigned kLastNumber = 9999;
constexpr size_t kNameLimit = 255;

// Strictly later: equal times do not count as newer, so the existing file stays. Nanoseconds
// matter only within the same second.
bool newer(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Compares in 64 bits before the value is cast to the enum, so a number too large for int32_t
// cannot wrap round to a valid policy. Relies on Skip and Ask being the lowest and highest of
// consecutive values.
bool knownPolicy(int64_t value) {
    return value >= static_cast<int32_t>(ConflictPolicy::Skip) &&
           value <= static_cast<int32_t>(ConflictPolicy::Ask);
}

// The length of `text` cut to at most `limit` bytes at a character boundary.
size_t cutAtCharacter(const std::string& text, size_t limit) {
    size_t length = std::min(limit, text.size());
    // Steps back while the byte at the cut is a UTF-8 continuation byte. For the bytes 61 C3 A4
    // and limit 2, text[2] is A4, so the length drops to 1, where C3 starts a character, and only
    // 61 is kept. When the whole text fits, the loop does not run.
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

Placement writeRenamed(int folder, const std::string& name, const PlaceEntry& place) {
    Placement result;
    for (unsigned number = 2; number <= kLastNumber; ++number) {
        std::string candidate = numberedName(name, number);
        // This look only skips names seen to be taken. What settles the matter is the call to
        // `place` with replace false.
        if (TargetFolder::inspect(folder, candidate).exists) {
            continue;
        }
        bool existed = false;
        if (place(candidate, false, existed, result.error)) {
            result.ok = true;
            result.renamedTo = candidate;
            return result;
        }
        if (!existed) {
            return result;  // a write fault, said in `error`
        }
        // Taken between the look and the move: the next number.
    }
    // Reached when 2 to 9999 are all taken; replaces any text an earlier `place` left in the
    // error.
    result.error = "Kein freier Name der Form \"" + numberedName(name, 2) + "\" mehr";
    return result;
}

// Works in two steps: the old file goes to the first free number, then the entry is placed under
// the original name. If the second step fails, the old file stays under its new name, which
// movedAsideTo still reports.
Placement moveExistingAside(int folder, const std::string& name, const PlaceEntry& place,
                            const RenameCalls& calls) {
    Placement result;
    for (unsigned number = 2; number <= kLastNumber && result.movedAsideTo.empty(); ++number) {
        std::string candidate = numberedName(name, number);
        if (TargetFolder::inspect(folder, candidate).exists) {
            continue;
        }
        bool existed = false;
        std::string error;
        bool moved = renameInto(folder, name, candidate, false, existed, error, calls);
        // Saved at once, because the calls that follow may change errno before the message is
        // built.
        int saved = errno;
        if (moved) {
            result.movedAsideTo = candidate;
        } else if (!existed) {
            if (!TargetFolder::inspect(folder, name).exists) {
                break;  // the old file went meanwhile: nothing to move
            }
            result.error = systemError("Die vorhandene Datei kann nicht umbenannt werden", saved);
            return result;
        }
    }
    // An empty movedAsideTo has two causes. If the old file has vanished, placing goes on; if it
    // is still there, the numbers have run out and the entry must not be written.
    if (result.movedAsideTo.empty() && TargetFolder::inspect(folder, name).exists) {
        result.error = "Kein freier Name der Form \"" + numberedName(name, 2) +
                       "\" für die vorhandene Datei mehr";
        return result;
    }
    // The name is free now; should another file take it meanwhile, that one is kept.
    result.ok = place(name, false, result.existed, result.error);
    return result;
}

}  // namespace

void applyConflictPolicy(JobSettings& settings, int32_t word) {
    settings.conflictWord = word != 0;
    if (word == 0) {
        // Update and freshen come before overwrite, so with both kinds of flag set the result is
        // Newer.
        settings.conflict = settings.update || settings.freshen ? ConflictPolicy::Newer
                            : settings.overwrite                ? ConflictPolicy::Overwrite
                                                                : ConflictPolicy::Skip;
        return;
    }
    settings.conflict = answeredPolicy(word);
    settings.overwrite = settings.conflict == ConflictPolicy::Overwrite;
    // Freshen itself is left as it was and keeps update off. Word 5 with freshen set gives Newer
    // with overwrite and update both false.
    settings.update = settings.conflict == ConflictPolicy::Newer && !settings.freshen;
}

ConflictPolicy answeredPolicy(int64_t answer) {
    return knownPolicy(answer) ? static_cast<ConflictPolicy>(answer) : ConflictPolicy::Skip;
}

Decision decide(const JobSettings& settings, const ExistingFile& existing,
                const struct timespec& entryTime) {
    return decide(settings, settings.conflict, existing, entryTime);
}

// The order of the checks sets the precedence: a missing file first, then a folder, then freshen,
// and only then the policy. With freshen set, the policy has no say over an existing regular file,
// and the times alone decide.
Decision decide(const JobSettings& settings, ConflictPolicy policy, const ExistingFile& existing,
                const struct timespec& entryTime) {
    if (!existing.exists) {
        return settings.freshen ? Decision::NoFileToFreshen : Decision::Write;
    }
    if (existing.isDirectory) {
        // Only a new name gets the entry past a folder; nothing moves a folder.
        return policy == ConflictPolicy::Rename ? Decision::WriteRenamed : Decision::FolderInTheWay;
    }
    if (settings.freshen) {
        return newer(entryTime, existing.mtime) ? Decision::Replace : Decision::NotNewer;
    }
    switch (policy) {
        case ConflictPolicy::Overwrite:
            return Decision::Replace;
        case ConflictPolicy::Rename:
            return Decision::WriteRenamed;
        case ConflictPolicy::RenameExisting:
            return Decision::MoveExistingAside;
        case ConflictPolicy::Newer:
            return newer(entryTime, existing.mtime) ? Decision::Replace : Decision::NotNewer;
        case ConflictPolicy::Ask:
            return Decision::Ask;
        case ConflictPolicy::Skip:
            break;
    }
    return Decision::KeepExisting;
}

bool decodesEntry(Decision decision) {
    switch (decision) {
        case Decision::Write:
        case Decision::Replace:
        case Decision::WriteRenamed:
        case Decision::MoveExistingAside:
        case Decision::Ask:
            return true;
        default:
            return false;
    }
}

std::string numberedName(const std::string& name, unsigned number) {
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos) {
        dot = name.size();
    }
    // Only the last extension moves behind the number: "a.tar.gz" with 2 becomes "a.tar (2).gz".
    std::string suffix = " (" + std::to_string(number) + ")" + name.substr(dot);
    // Past this check the suffix is shorter than the limit, so the subtraction below cannot wrap
    // and leaves at least one byte for the stem.
    if (suffix.size() >= kNameLimit) {
        suffix = " (" + std::to_string(number) + ")";  // an absurdly long extension goes
        dot = name.size();
    }
    std::string stem = name.substr(0, dot);
    // A 255-byte name ending in ".txt" has a stem of 251 bytes. The suffix " (2).txt" takes 8, so
    // an ASCII stem is cut to 247 and the result is 255 bytes again.
    stem.resize(cutAtCharacter(stem, kNameLimit - suffix.size()));
    return stem + suffix;
}

Placement placeEntry(int folder, const std::string& name, Decision decision,
                     const PlaceEntry& place, const RenameCalls& calls) {
    switch (decision) {
        case Decision::WriteRenamed:
            return writeRenamed(folder, name, place);
        case Decision::MoveExistingAside:
            return moveExistingAside(folder, name, place, calls);
        default: {
            Placement result;
            // Only Replace permits overwriting. For Write, a file that appeared after the decision
            // is reported through `existed`.
            result.ok = place(name, decision == Decision::Replace, result.existed, result.error);
            return result;
        }
    }
}

}  // namespace unpacker
