// Planning of the selected entries.
#include "engine/entry_plan.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "engine/entry_filter.h"
#include "engine/messages.h"

namespace unpacker {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kNtfsEpochOffset = 11644473600LL;

// A DOS date packs years since 1980, the month and the day into 7, 4 and 5 bits, while struct tm
// counts years from 1900 and months from 0. So 0x5A21 holds 45, 1 and 1, which become tm_year 125
// and tm_mon 0: 1 January 2025.
time_t localSeconds(uint16_t date, int hour, int minute, int second) {
    struct tm parts {};
    parts.tm_year = ((date >> 9) & 0x7F) + 80;
    parts.tm_mon = ((date >> 5) & 0x0F) - 1;
    parts.tm_mday = date & 0x1F;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies on that date; 0 would read
    // summer times as standard time.
    parts.tm_isdst = -1;
    return mktime(&parts);
}

// DOS times read as local time. mktime looks at the system's time zone
// file on every call, so each hour of an archive is converted once: where
// its first and last second lie one hour apart (no change of the clock
// within it), every time in it is its start plus minutes and seconds.
class LocalTimes {
  public:
    struct timespec convert(uint16_t date, uint16_t time) {
        int hour = (time >> 11) & 0x1F;
        int minute = (time >> 5) & 0x3F;
        // DOS stores seconds in steps of two, so the five bits can reach 62, which is why the
        // range is tested below.
        int second = (time & 0x1F) * 2;
        // The hour takes at most five bits (0 to 31), so it fits below the shifted date and no two
        // date and hour pairs share a key.
        uint32_t key = (uint32_t{date} << 5) | static_cast<uint32_t>(hour);
        auto found = hours_.find(key);
        if (found == hours_.end()) {
            time_t start = localSeconds(date, hour, 0, 0);
            time_t end = localSeconds(date, hour, 59, 59);
            bool even = start != static_cast<time_t>(-1) && end - start == 3599;
            // The -1 is cached as well: it marks an hour with a clock change or a failed
            // conversion, whose times must each go through mktime.
            found = hours_.emplace(key, even ? start : static_cast<time_t>(-1)).first;
        }
        // Minutes and seconds out of range spill into the next hour: mktime's own.
        bool inHour = minute < 60 && second < 60;
        // In an even hour, 30 minutes and 10 seconds are just the hour's start plus 1810.
        time_t seconds = inHour && found->second != static_cast<time_t>(-1)
                             ? found->second + minute * 60 + second
                             : localSeconds(date, hour, minute, second);
        struct timespec result {};
        // A time mktime cannot express becomes 0, the start of 1970, so the caller needs no error
        // path.
        result.tv_sec = seconds == static_cast<time_t>(-1) ? 0 : seconds;
        return result;
    }

  private:
    std::unordered_map<uint32_t, time_t> hours_;  // by date and hour
};

// The first source present wins. The NTFS time comes first because it alone carries fractions of a
// second; the DOS time comes last because it has two-second steps and depends on the local time
// zone.
struct timespec entryTime(const ZipEntry& e, LocalTimes& localTimes) {
    struct timespec result {};
    if (e.ntfsMtimeHundredNs) {
        int64_t ticks = *e.ntfsMtimeHundredNs;
        // NTFS ticks are 100 ns long, so 10000000 make a second. 116444736015000000 ticks give
        // 11644473601 seconds, or 1 after the offset, and the remaining 5000000 ticks give
        // 500000000 ns.
        result.tv_sec = ticks / 10000000 - kNtfsEpochOffset;
        result.tv_nsec = (ticks % 10000000) * 100;
        return result;
    }
    if (e.unixMtime) {
        result.tv_sec = *e.unixMtime;
        return result;
    }
    if (e.infoZipUnixMtime) {
        result.tv_sec = *e.infoZipUnixMtime;
        return result;
    }
    return localTimes.convert(e.dosDate, e.dosTime);
}

// "./", "." or "././": a folder entry that names the target folder itself
// (some tools store one for the archive's root). It is there already.
bool namesTargetItself(const std::string& name, bool backslashSeparates) {
    if (name.empty() || name.front() == '/' || name.find('.') == std::string::npos)
        return false;
    for (char c : name) {
        if (c != '.' && c != '/' && !(backslashSeparates && c == '\\')) {
            return false;
        }
    }
    // A name with ".." could point above the target, so it is not dropped here but goes on to
    // makeSafeName.
    return name.find("..") == std::string::npos;
}

// Overwrites the kind, so later steps no longer see a file or link; the entry pointer and display
// name stay for reporting.
void refuse(EntryPlan& plan, MessageCode code, std::string text) {
    plan.kind = EntryKind::Refused;
    plan.refuseCode = static_cast<int32_t>(code);
    plan.refuseText = std::move(text);
}

// Entry-level reasons not to touch the data, in the order they are checked.
void checkEntry(EntryPlan& plan, const JobSettings& settings, bool decryptionAvailable) {
    const ZipEntry& e = *plan.entry;
    if (!e.localProblem.empty()) {
        refuse(plan, MessageCode::BadLocalHeader, e.localProblem);
    } else if (e.strongEncryption()) {
        refuse(plan, MessageCode::UnsupportedEncryption,
               "Starke Verschlüsselung wird nicht unterstützt; Eintrag übersprungen");
    } else if (e.method == 99 && !e.aes.present) {
        // Method 99 only marks AES; the real compression method is stored in the AES extra field,
        // so without that field the data cannot be interpreted.
        refuse(plan, MessageCode::UnsupportedEncryption,
               "AES-verschlüsselter Eintrag ohne gültiges AES-Feld; Eintrag übersprungen");
    } else if (!methodSupported(e.effectiveMethod())) {
        char text[120];
        snprintf(text, sizeof text,
                 "Nicht unterstützte Kompressionsmethode %u (%s); Eintrag übersprungen",
                 e.effectiveMethod(), methodName(e.effectiveMethod()));
        refuse(plan, MessageCode::UnsupportedMethod, text);
    } else if (e.encrypted() && settings.password.empty()) {
        refuse(plan, MessageCode::PasswordMissing,
               "Eintrag ist verschlüsselt, aber kein Passwort angegeben");
    } else if (e.encrypted() && !decryptionAvailable) {
        refuse(plan, MessageCode::UnsupportedEncryption,
               "Verschlüsselte Einträge werden von dieser Version nicht unterstützt; Eintrag "
               "übersprungen");
    }
}

}  // namespace

// checkEntry refuses every number not listed here. Some of those, such as 97, still have a name in
// methodName, so the message can say what was met. Add a number only together with its decoder.
bool methodSupported(uint16_t method) {
    switch (method) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case 12:
        case 14:
        case 93:
        case 95:
        case 98:
            return true;
        default:
            return false;
    }
}

// Every method number the ZIP format assigns, decoded or not.
const char* methodName(uint16_t method) {
    // Never returns null, so the result can go straight into a "%s" format.
    switch (method) {
        case 0:
            return "stored";
        case 1:
            return "Shrink";
        case 2:
            return "Reduce, Faktor 1";
        case 3:
            return "Reduce, Faktor 2";
        case 4:
            return "Reduce, Faktor 3";
        case 5:
            return "Reduce, Faktor 4";
        case 6:
            return "Implode";
        case 7:
            return "Tokenizing";
        case 8:
            return "Deflate";
        case 9:
            return "Deflate64";
        case 10:
            return "PKWARE DCL Implode";
        case 12:
            return "bzip2";
        case 14:
            return "LZMA";
        case 16:
            return "IBM z/OS CMPSC";
        case 18:
            return "IBM TERSE";
        case 19:
            return "IBM LZ77 z";
        case 20:
            return "Zstandard (alte Nummer)";
        case 93:
            return "Zstandard";
        case 94:
            return "MP3";
        case 95:
            return "XZ";
        case 96:
            return "JPEG";
        case 97:
            return "WavPack";
        case 98:
            return "PPMd";
        case 99:
            return "AES";
        default:
            return "unbekannt";
    }
}

// One pass in archive order; both maps are filled as it goes, so a plan can only ever wait for a
// lower index and no two plans wait for each other.
void orderSamePaths(std::vector<EntryPlan>& plans) {
    std::unordered_map<std::string, size_t> owners;     // path -> last plan of that path
    std::unordered_map<std::string, size_t> ancestors;  // folder path -> last plan below it
    for (size_t j = 0; j < plans.size(); ++j) {
        EntryPlan& plan = plans[j];
        // Refused plans put nothing on disk, so nobody has to wait for them.
        if (plan.kind == EntryKind::Refused || plan.parts.empty()) {
            continue;
        }
        bool folder = plan.kind == EntryKind::Directory;
        auto clash = [&](size_t i) {
            // Commits run in archive order, so waiting for the latest clash covers the earlier
            // ones: clashes with plans 2 and 5 leave `after` at 5. Index 0 is valid, hence the
            // separate `waits` flag.
            plan.after = plan.waits ? std::max(plan.after, i) : i;
            plan.waits = true;
        };
        std::string path;
        for (size_t k = 0; k + 1 < plan.parts.size(); ++k) {
            path += plan.parts[k];
            // An earlier file or link where this entry needs a folder, or a
            // folder entry that itself waits for one.
            auto owner = owners.find(path);
            // With file "a" as plan 0, folder "a" as plan 1 and "a/b" as plan 2, the folder has
            // replaced the file in `owners`; its `waits` flag is what makes plan 2 wait too.
            if (owner != owners.end() &&
                (plans[owner->second].kind != EntryKind::Directory || plans[owner->second].waits)) {
                clash(owner->second);
            }
            ancestors[path] = j;
            path += '/';
        }
        path += plan.parts.back();
        auto owner = owners.find(path);
        if (owner != owners.end() &&
            !(folder && plans[owner->second].kind == EntryKind::Directory)) {
            clash(owner->second);  // the same name again
        }
        auto below = ancestors.find(path);
        // A folder entry that comes after its own contents is no clash, as both want the same
        // folder.
        if (below != ancestors.end() && !folder) {
            clash(below->second);  // a file or link where an earlier entry needed a folder
        }
        owners[path] = j;
    }
}

std::vector<EntryPlan> planEntries(const ZipDirectory& directory, const JobSettings& settings,
                                   bool decryptionAvailable) {
    std::vector<EntryPlan> plans;
    nameenc::NameDecoder decoder(directory.nameChoice);
    LocalTimes localTimes;
    for (const ZipEntry& e : directory.entries) {
        std::string name = decodeEntryName(e, decoder);
        bool separates = backslashSeparates(e);
        // Patterns and messages see "docs\a.txt" as "docs/a.txt" where backslashes separate;
        // makeSafeName still gets the decoded name and the flag.
        std::string matchName = name;
        if (separates) {
            for (char& c : matchName) {
                if (c == '\\') {
                    c = '/';
                }
            }
        }
        if (!entrySelected(matchName, settings)) {
            continue;
        }
        bool isDirectory = e.isDirectory() || (separates && !name.empty() && name.back() == '\\');
        if (isDirectory && (!settings.dirNames || namesTargetItself(name, separates))) {
            continue;
        }
        EntryPlan plan;
        // Points into `directory.entries`, so the directory must outlive the plans and its entries
        // must not move.
        plan.entry = &e;
        plan.displayName = printable(matchName);
        plan.kind = isDirectory     ? EntryKind::Directory
                    : e.isSymlink() ? EntryKind::Link
                                    : EntryKind::File;
        plan.mtime = entryTime(e, localTimes);
        // Without any permission bits stored, the mode counts as unknown and prepareFile falls
        // back to 0666. The test includes the setuid, setgid and sticky bits, but the mode drops
        // them: 04755 becomes 0755.
        plan.unixMode = e.fromUnix() && (e.unixMode() & 07777) != 0;
        plan.mode = e.unixMode() & 0777;
        SafeName safe = makeSafeName(name, separates);
        if (!safe.problem.empty()) {
            // `parts` stays empty here, so orderSamePaths passes over this plan, yet it keeps its
            // place in the list and its refusal is reported in archive order.
            refuse(plan, MessageCode::UnsafeName, "Unsicherer Name abgelehnt: " + safe.problem);
            plans.push_back(std::move(plan));
            continue;
        }
        plan.nameChanged = safe.changed;
        plan.parts = std::move(safe.parts);
        if (!settings.dirNames) {
            // Keeps only the file name: "a/b/c.txt" becomes "c.txt". Entries from different
            // folders can now share a path, which orderSamePaths must see.
            plan.parts.erase(plan.parts.begin(), plan.parts.end() - 1);
        }
        if (plan.kind != EntryKind::Directory) {
            checkEntry(plan, settings, decryptionAvailable);
        }
        plans.push_back(std::move(plan));
    }
    // Runs last because `after` holds positions in this vector; removing or reordering plans
    // afterwards would make them point at the wrong entry.
    orderSamePaths(plans);
    return plans;
}

}  // namespace unpacker
