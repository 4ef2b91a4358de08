// The questions and views a run or page 2 opens beyond the toolkit's boxes:
// the password for an archive, what to do about an existing file, and the
// preview of where each archive will land. The Qt window answers them with
// its dialogs; tests with scripted answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"

// The password typed for an archive, and whether the run should try it on
// the archives that follow too.
struct PasswordAnswer {
    std::string password;
    bool reuse = true;
};

// One archive of the preview: the folder it would be unpacked into, how
// much it holds, the existing files it would meet, and why it could not be
// read (empty when it could); `done` when its target holds it already.
struct PreviewRow {
    std::string name;
    std::string target;  // absolute, with a trailing "/"
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    std::vector<std::string> conflicts;  // existing files, as the entries name them
    std::string fault;
    bool done = false;
};

class WizardDialogs {
  public:
    virtual ~WizardDialogs() = default;
    // Attempt 1 to 3; nothing when the user skips the archive.
    virtual std::optional<PasswordAnswer> askPassword(const std::string& archive, int attempt) = 0;
    virtual ConflictAnswer askConflict(const std::string& archive, const std::string& path) = 0;
    virtual void showPreview(const std::vector<PreviewRow>& rows) = 0;
};
