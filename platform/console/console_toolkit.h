// The toolkit of the command line: messages go to the error stream, one per
// line; questions and disk requests are asked on the terminal and answered
// No/Cancel when there is no terminal to ask.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "platform/toolkit.h"

class ConsoleToolkit : public Toolkit {
  public:
    // `answers` is where replies are read from, or null when nobody can
    // answer (no terminal): then every question is answered No or Cancel.
    ConsoleToolkit(std::istream* answers, std::ostream& messages, std::string title = "Ravelbox");

    // Text put in front of every message line (the archive being worked on).
    void setMessagePrefix(const std::string& prefix) { prefix_ = prefix; }

    std::string applicationTitle() const override { return title_; }
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override;
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override;
    void setCursor(ScreenCursor) override {}
    void processMessages() override;

    // Called on every pump; the batch mode checks its interrupt flag here.
    void setPumpHandler(void (*handler)(void*), void* context);

  private:
    void writeLines(const std::string& text);
    bool readReply(std::string& reply);

    std::istream* answers_;
    std::ostream& messages_;
    std::string title_;
    std::string prefix_;
    void (*pumpHandler_)(void*) = nullptr;
    void* pumpContext_ = nullptr;
};
