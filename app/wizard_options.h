// The wizard's choices beyond page 2's own controls (the "Erweitert…"
// dialog), what of them and of the folder fields is remembered per user,
// and the store that keeps it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_settings.h"
#include "encoding/name_encoding.h"

// The defaults are a run as the wizard always made it.
struct WizardOptions {
    ConflictPolicy conflict = ConflictPolicy::Skip;
    nameenc::NameEncoding encoding = nameenc::NameEncoding::Auto;
    bool trashAfter = false;
    bool skipJunk = false;
    bool skipDone = false;
    bool testOnly = false;
    int nestedDepth = 0;

    static constexpr int kMaxNested = 5;
    bool operator==(const WizardOptions&) const = default;
};

// Puts the options into a run's settings (policy, encoding, after-success,
// filters, test, resume and nesting).
void applyOptions(const WizardOptions& options, BatchSettings& settings);

// What is remembered between starts: the target layout, the options, and
// the last folders used, newest first.
struct RememberedChoices {
    int targetLayout = 1;
    WizardOptions options;
    std::vector<std::string> sourceFolders;
    std::vector<std::string> baseFolders;
};

inline constexpr std::size_t kFolderHistorySize = 10;

// Puts `folder` first in `history`, dropping an older copy and anything past
// the tenth; an empty folder changes nothing.
void rememberFolder(std::vector<std::string>& history, const std::string& folder);

class WizardMemory {
  public:
    virtual ~WizardMemory() = default;
    virtual RememberedChoices load() = 0;
    virtual void save(const RememberedChoices& choices) = 0;
};

// The per-user settings store, below the program's key ("Options" and
// "History"). Values that are missing or out of range read as the default;
// a store that cannot be written loses the choices, never the run.
class SettingsMemory : public WizardMemory {
  public:
    explicit SettingsMemory(std::string program) : program_(std::move(program)) {}
    RememberedChoices load() override;
    void save(const RememberedChoices& choices) override;

  private:
    std::string program_;
};
