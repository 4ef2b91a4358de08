// A scripted toolkit for tests: records every box, cursor change and pump,
// and answers boxes from a queue of scripted answers.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

class FakeToolkit : public Toolkit {
  public:
    enum class BoxKind { Message, YesNo, OkCancel, FolderChooser };

    struct Box {
        BoxKind kind;
        std::string text;  // message text, or the chooser's title
        BoxIcon icon = BoxIcon::None;
    };

    // Scripted answers, taken in order. An empty queue answers Yes for
    // questions, Ok for requests and Cancel for the folder chooser.
    std::deque<BoxAnswer> answers;
    // Folders the chooser confirms, taken in order; an empty queue cancels.
    std::deque<std::string> chosenFolders;
    // Called on every pump, so a test can click a button "during" an operation.
    std::function<void()> onProcessMessages;
    // Called when a box opens, before it is answered.
    std::function<void(const Box&)> onBox;

    std::vector<Box> boxes;
    std::vector<ScreenCursor> cursors;
    int pumps = 0;
    std::string title = "Ravelbox";

    std::string applicationTitle() const override { return title; }
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override;
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override;
    void setCursor(ScreenCursor cursor) override { cursors.push_back(cursor); }
    void processMessages() override;

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> texts() const;

  private:
    BoxAnswer nextAnswer(BoxAnswer fallback);
    void record(BoxKind kind, const std::string& text, BoxIcon icon);
};
