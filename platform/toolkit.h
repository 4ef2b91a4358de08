// The user-interface services that the wizard, the archive component and the
// command line share: modal boxes, the folder chooser, the busy cursor and the
// message pump. Qt, the console and the test fake each implement it.
#pragma once

#include <string>

// The kind of symbol a request box carries.
enum class BoxIcon { None, Information, Warning, Stop, Question };

// What a box was closed with. Failed means the box could not be shown at all.
enum class BoxAnswer { Ok, Cancel, Yes, No, Failed };

// The screen cursor; the values are the ones the component records.
enum class ScreenCursor { Default = 0, Hourglass = -11 };

class Toolkit {
  public:
    virtual ~Toolkit() = default;

    // The application's title: the caption of every box.
    virtual std::string applicationTitle() const = 0;

    // A modal message with one OK button; returns when the user closed it.
    virtual void showMessage(const std::string& text) = 0;

    // A modal Yes/No question; true when the answer is Yes.
    virtual bool askYesNo(const std::string& text) = 0;

    // A modal request with OK and Cancel (disk requests). Answers Ok, Cancel,
    // or Failed when the box cannot be shown.
    virtual BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) = 0;

    // The folder chooser: directories only, opened at `root` ("Desktop" means
    // the user's desktop folder). True and the full path in `chosen` when the
    // user confirmed a folder; false and `chosen` empty otherwise.
    virtual bool chooseFolder(const std::string& title, const std::string& root,
                              std::string& chosen) = 0;

    // Sets the process-wide screen cursor.
    virtual void setCursor(ScreenCursor cursor) = 0;

    // Dispatches every pending user-interface event once, then returns.
    virtual void processMessages() = 0;
};
