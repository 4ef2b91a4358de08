// Remembered choices of the wizard in the per-user settings store.
#include "app/wizard_options.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "support/settingsstore.h"

namespace {

// The trailing slash is needed because load() and save() append program_ directly, then "/Options"
// or "/History". Both build the key from this constant, so a changed prefix makes load() miss the
// values saved earlier and return defaults.
const char* const kMakerKey = "/Software/Quillmere Software/";
// Both lists share the "History" key, so the two prefixes must differ. A number from 1 to 10
// follows, as in "Source1" or "Base10".
const char* const kSourcePrefix = "Source";
const char* const kBasePrefix = "Base";

// An integer value within [low, high], else `fallback`.
int readBounded(const SettingsStore& store, const char* name, int low, int high, int fallback) {
    try {
        if (!store.valueExists(name))
            return fallback;
        const std::int32_t value = store.readInteger(name);
        // An out-of-range number is replaced, not clamped: a stored "Nested" of 9 with bounds 0 to
        // 5 reads as 0, not 5.
        return value >= low && value <= high ? value : fallback;
    } catch (const SettingsReadError&) {
        return fallback;
    }
}

// A flag is true only when exactly 1 is stored; 2 is out of range and reads as false, like a
// missing value.
bool readFlag(const SettingsStore& store, const char* name) {
    return readBounded(store, name, 0, 1, 0) == 1;
}

std::vector<std::string> readFolders(const SettingsStore& store, const char* prefix) {
    std::vector<std::string> folders;
    for (std::size_t i = 1; i <= kFolderHistorySize; ++i) {
        // The try sits inside the loop, so an unreadable slot costs that one folder and not the
        // rest. Slots "/a", "", "/a", "/b" come back as "/a", "/b", in stored order.
        try {
            const std::string folder = store.readText(prefix + std::to_string(i));
            if (!folder.empty() &&
                std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        } catch (const SettingsReadError&) {
        }
    }
    return folders;
}

void writeFolders(SettingsStore& store, const char* prefix,
                  const std::vector<std::string>& folders) {
    // Writes all ten slots even for a shorter list, so leftovers of a longer one are blanked. With
    // three folders, slots 4 to 10 become empty, which readFolders() skips.
    for (std::size_t i = 1; i <= kFolderHistorySize; ++i)
        store.writeText(prefix + std::to_string(i), i <= folders.size() ? folders[i - 1] : "");
}

std::optional<nameenc::NameEncoding> readEncoding(const SettingsStore& store) {
    try {
        if (store.valueExists("Encoding"))
            return nameenc::encodingFromNumber(store.readInteger("Encoding"));
    } catch (const SettingsReadError&) {
    }
    return std::nullopt;
}

}  // namespace

// Sets just these seven fields and leaves the others in `settings` alone. The nesting depth is
// copied unchecked; its range is kept earlier, by setOptions() and load().
void applyOptions(const WizardOptions& options, BatchSettings& settings) {
    settings.conflict = options.conflict;
    settings.nameEncoding = options.encoding;
    settings.afterSuccess = options.trashAfter ? AfterSuccess::Trash : AfterSuccess::Keep;
    settings.skipJunk = options.skipJunk;
    settings.skipDone = options.skipDone;
    settings.testOnly = options.testOnly;
    settings.nestedDepth = options.nestedDepth;
}

void rememberFolder(std::vector<std::string>& history, const std::string& folder) {
    if (folder.empty())
        return;
    // Removing the old copy first makes a reused folder move up: B put into {A, B, C} gives {B, A,
    // C}. Paths are compared as text, so "/a" and "/a/" count as two. `folder` must not refer to
    // an element of `history`, since the erase shifts those strings.
    history.erase(std::remove(history.begin(), history.end(), folder), history.end());
    history.insert(history.begin(), folder);
    if (history.size() > kFolderHistorySize)
        history.resize(kFolderHistorySize);
}

RememberedChoices SettingsMemory::load() {
    RememberedChoices choices;
    SettingsStore store;
    const std::string key = kMakerKey + program_;
    // OpenExisting creates nothing: without the key, the defaults of RememberedChoices stand. The
    // history is opened separately below, so either half can load without the other.
    if (store.openKey(key + "/Options", KeyMode::OpenExisting)) {
        choices.targetLayout = readBounded(store, "Layout", 0, 2, choices.targetLayout);
        // The range is checked before the cast, with Ask as the upper bound. A policy numbered
        // above Ask would be saved but read back as number 0.
        choices.options.conflict = static_cast<ConflictPolicy>(
            readBounded(store, "Conflict", 0, static_cast<int>(ConflictPolicy::Ask), 0));
        choices.options.encoding = readEncoding(store).value_or(nameenc::NameEncoding::Auto);
        choices.options.trashAfter = readFlag(store, "TrashAfter");
        choices.options.skipJunk = readFlag(store, "SkipJunk");
        choices.options.skipDone = readFlag(store, "SkipDone");
        choices.options.testOnly = readFlag(store, "TestOnly");
        choices.options.nestedDepth = readBounded(store, "Nested", 0, WizardOptions::kMaxNested, 0);
    }
    if (store.openKey(key + "/History", KeyMode::OpenExisting)) {
        choices.sourceFolders = readFolders(store, kSourcePrefix);
        choices.baseFolders = readFolders(store, kBasePrefix);
    }
    return choices;
}

void SettingsMemory::save(const RememberedChoices& choices) {
    // One try covers both keys, so a write error among the options skips the history as well.
    try {
        SettingsStore store;
        const std::string key = kMakerKey + program_;
        if (store.openKey(key + "/Options", KeyMode::CreateIfMissing)) {
            const WizardOptions& o = choices.options;
            store.writeInteger("Layout", choices.targetLayout);
            store.writeInteger("Conflict", static_cast<int>(o.conflict));
            // Stored as the enumerator's number, as is the conflict policy; renumbering either
            // enum changes what existing stores mean.
            store.writeInteger("Encoding", static_cast<std::int32_t>(o.encoding));
            store.writeInteger("TrashAfter", o.trashAfter);
            store.writeInteger("SkipJunk", o.skipJunk);
            store.writeInteger("SkipDone", o.skipDone);
            store.writeInteger("TestOnly", o.testOnly);
            store.writeInteger("Nested", o.nestedDepth);
        }
        if (store.openKey(key + "/History", KeyMode::CreateIfMissing)) {
            writeFolders(store, kSourcePrefix, choices.sourceFolders);
            writeFolders(store, kBasePrefix, choices.baseFolders);
        }
    } catch (const SettingsWriteError&) {
        // The choices are a convenience; an unwritable store only forgets them.
    }
}
