// The toolkit the archive component gets during a batch run: the console
// toolkit (boxes become error-stream lines prefixed by the archive's name,
// questions go to the terminal), with the progress line cleared before every
// line so the two never mix.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "cli/progress_line.h"
#include "platform/console/console_toolkit.h"
#include "platform/toolkit.h"

class BatchConsole : public Toolkit {
  public:
    BatchConsole(std::istream* answers, std::ostream& err, ProgressLine& progress);

    // The archive that the following lines are about; empty for none.
    void setArchive(const std::string& relativeName);

    // A line of the run's own, under the current archive's prefix.
    void printLine(const std::string& text);

    // --conflict ask: the question about one existing file, on the terminal.
    // Never called without one (the run keeps existing files then).
    ConflictAnswer askConflict(const std::string& archive, const std::string& path);

    void setPumpHandler(void (*handler)(void*), void* context) {
        inner_.setPumpHandler(handler, context);
    }

    std::string applicationTitle() const override { return inner_.applicationTitle(); }
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override;
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override;
    void setCursor(ScreenCursor cursor) override { inner_.setCursor(cursor); }
    void processMessages() override { inner_.processMessages(); }

  private:
    ConsoleToolkit inner_;
    ProgressLine& progress_;
    std::istream* answers_;
    std::ostream& err_;
};
