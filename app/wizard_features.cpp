// The wizard model's additions to the specified pages: the remembered
// options and folders, dropped paths, the preview, the run's questions and
// the paced progress display.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/archive_entries.h"
#include "app/size_text.h"
#include "app/wizard.h"
#include "app/wizard_preview.h"
#include "support/cfile.h"

namespace {

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::int64_t WizardModel::now() const {
    if (clock_)
        return clock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- Remembered choices ----

void WizardModel::setMemory(WizardMemory* memory) {
    memory_ = memory;
    if (memory_ == nullptr)
        return;
    const RememberedChoices choices = memory_->load();
    s_.targetLayout = choices.targetLayout;
    s_.options = choices.options;
    s_.overwrite = s_.options.conflict == ConflictPolicy::Overwrite;
    s_.sourceHistory = choices.sourceFolders;
    s_.baseHistory = choices.baseFolders;
    changed();
}

void WizardModel::remember() {
    if (memory_ == nullptr)
        return;
    RememberedChoices choices;
    choices.targetLayout = s_.targetLayout;
    choices.options = s_.options;
    choices.sourceFolders = s_.sourceHistory;
    choices.baseFolders = s_.baseHistory;
    memory_->save(choices);
}

void WizardModel::setOptions(const WizardOptions& options) {
    s_.options = options;
    s_.options.nestedDepth = std::clamp(options.nestedDepth, 0, WizardOptions::kMaxNested);
    s_.overwrite = s_.options.conflict == ConflictPolicy::Overwrite;
    remember();
    changed();
}

// ---- Page 1's count ----

void WizardModel::updateSelection() {
    int ticked = 0;
    std::uint64_t bytes = 0;
    for (const ArchiveEntry& entry : s_.archives) {
        if (entry.ticked) {
            ++ticked;
            bytes += entry.size;
        }
    }
    s_.selectedCounter = selectedText(ticked, static_cast<int>(s_.archives.size()), bytes);
}

// ---- Dropped and named paths ----

bool WizardModel::openPaths(const std::vector<std::string>& paths) {
    if (s_.page != kFolderPage || s_.running || paths.empty())
        return false;
    std::string folder;
    std::set<std::string> archives;
    for (const std::string& named : paths) {
        // Relative to the current folder, as a command line names them.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(named, error);
        const std::string path = error ? named : absolute.lexically_normal().string();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;  // gone, or never there: nothing to list
        if (S_ISDIR(info.st_mode)) {
            // A folder wins over archives: all of its archives are wanted.
            folder = path;
            archives.clear();
            break;
        }
        const std::string parent = parentOf(path);
        if (folder.empty())
            folder = parent;
        if (parent == folder)  // archives of other folders cannot be listed with these
            archives.insert(path.substr(path.find_last_of('/') + 1));
    }
    if (folder.empty())
        return false;
    s_.sourceFolder = folder;
    preselected_ = std::move(archives);
    changed();
    return true;
}

// ---- Preview ----

void WizardModel::previewbtnClick() {
    if (dialogs_ == nullptr || s_.running)
        return;
    BatchSettings settings = runSettings();
    settings.baseFolder = trailingbackslash(settings.baseFolder, true);
    dialogs_->showPreview(planPreview(archiver_, settings, tickedItems()));
}

// ---- The run's questions ----

std::optional<std::string> WizardModel::passwordRequested(const ArchiveResult& archive,
                                                          int attempt) {
    if (dialogs_ == nullptr)
        return std::nullopt;
    std::optional<PasswordAnswer> answer = dialogs_->askPassword(archive.name, attempt);
    if (!answer)
        return std::nullopt;
    if (answer->reuse && std::find(runSettings_.passwords.begin(), runSettings_.passwords.end(),
                                   answer->password) == runSettings_.passwords.end())
        runSettings_.passwords.push_back(answer->password);
    std::string password = std::move(answer->password);
    std::fill(answer->password.begin(), answer->password.end(), '\0');
    return password;
}

ConflictAnswer WizardModel::conflictQuestion(const ArchiveResult& archive,
                                             const std::string& path) {
    if (dialogs_ == nullptr)
        return ConflictAnswer::Skip;
    return dialogs_->askConflict(archive.name, path);
}

// Passwords live only for the run: overwritten, then dropped.
void WizardModel::wipePasswords() {
    for (std::string& password : runSettings_.passwords)
        std::fill(password.begin(), password.end(), '\0');
    runSettings_.passwords.clear();
    runSettings_.passwords.shrink_to_fit();
}

// A run with "Nur testen" wrote nothing, so it speaks of checking.
std::string WizardModel::testClosingText(const BatchResult& result, int failed) {
    const std::string all = std::to_string(result.archives.size());
    if (failed > 0)
        return "Beim Prüfen sind Fehler aufgetreten: " + std::to_string(failed) + " von " + all +
               " Zip-Dateien sind fehlerhaft. Es wurde nichts geschrieben.";
    return "Alle " + all + " Zip-Dateien sind fehlerfrei. Es wurde nichts geschrieben.";
}

// ---- Paced redraws ----

// During a run the state follows every callback, but the window is redrawn
// at most kRefreshIntervalMs apart (and at once when `force`), so thousands
// of small files do not cost a repaint each.
void WizardModel::progressChanged(bool force) {
    if (!s_.running) {
        changed();
        return;
    }
    const std::int64_t t = now();
    if (!throttle_.due(t) && !force)
        return;
    s_.rateText = rate_.text(t);
    changed();
}
