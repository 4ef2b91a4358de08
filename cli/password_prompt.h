// Asking for an archive's password on the terminal during a batch run: the
// prompt names the archive and reads with echo off, and an observer that
// puts it between the batch core and the command line's other observers.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "cli/progress_line.h"

class PasswordPrompt {
  public:
    // `echoFd` is the terminal whose echo is turned off while a password is
    // typed; -1 reads without touching any terminal (tests).
    PasswordPrompt(std::istream& in, int echoFd, std::ostream& err, ProgressLine& progress);

    // "Passwort für NAME: ", after a wrong one with a line saying so. An
    // empty line or the end of the input gives up on the archive.
    std::optional<std::string> ask(const std::string& archiveName, int attempt);

  private:
    std::optional<std::string> readHidden(const std::string& prompt);

    std::istream& in_;
    int echoFd_;
    std::ostream& err_;
    ProgressLine& progress_;
};

// Passes every event on to `inner` and answers the password questions
// through the prompt.
class PasswordPromptObserver : public BatchObserver {
  public:
    PasswordPromptObserver(BatchObserver& inner, PasswordPrompt& prompt)
        : inner_(inner), prompt_(prompt) {}

    std::optional<std::string> passwordRequested(const ArchiveResult& archive,
                                                 int attempt) override {
        return prompt_.ask(archive.name, attempt);
    }

    void archiveStarting(int number, int count, const ArchiveResult& archive) override {
        inner_.archiveStarting(number, count, archive);
    }
    void archiveProgress(ProgressType kind, const std::string& filename,
                         std::int64_t amount) override {
        inner_.archiveProgress(kind, filename, amount);
    }
    void archiveReport(const ArchiveResult* archive, const ArchiveReport& report) override {
        inner_.archiveReport(archive, report);
    }
    void archiveFinished(const ArchiveResult& archive) override { inner_.archiveFinished(archive); }
    ConflictAnswer conflictQuestion(const ArchiveResult& archive,
                                    const std::string& path) override {
        return inner_.conflictQuestion(archive, path);
    }
    bool stopRequested() override { return inner_.stopRequested(); }
    bool cancelRequested() override { return inner_.cancelRequested(); }

  private:
    BatchObserver& inner_;
    PasswordPrompt& prompt_;
};
