// The toolkit interface over Qt Widgets: the wizard's boxes, folder chooser,
// busy cursor and message pump, and text widths from a label's real font.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <chrono>

#include "app/shortenpath.h"
#include "platform/toolkit.h"

class QtToolkit : public Toolkit {
  public:
    explicit QtToolkit(std::string title = "Ravelbox") : title_(std::move(title)) {}

    // Boxes are opened over this window (none: over the active window).
    void setParentWindow(QWidget* window) { parent_ = window; }

    std::string applicationTitle() const override { return title_; }
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override;
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override;
    void setCursor(ScreenCursor cursor) override;
    // Runs the event queue at most kPumpInterval apart: the engine calls
    // back per file and block, and a pump each time would cost more than the
    // unpacking. 30 times a second keeps the window live and a stop prompt.
    void processMessages() override;
    static constexpr std::chrono::milliseconds kPumpInterval{33};

    // The folder a chooser with the given root opens at: the desktop folder
    // for "Desktop" (else home), the root itself when it is an existing folder.
    static QString chooserStartFolder(const std::string& root);

  private:
    QWidget* parentWindow() const;

    std::string title_;
    QPointer<QWidget> parent_;
    bool hourglass_ = false;
    bool pumped_ = false;
    std::chrono::steady_clock::time_point lastPump_;
};

// Text widths in a given font, for shortenpath.
class QtTextMeasure : public TextMeasure {
  public:
    explicit QtTextMeasure(QFont font) : font_(std::move(font)) {}
    void setFont(const QFont& font) { font_ = font; }
    // Widths are answered divided by `scale`: in the window's design pixels
    // for a window grown by that factor (layout_scale.h), or stretched where
    // less than the designed width is visible.
    void setScale(double scale) { scale_ = scale; }
    int textWidth(const std::string& text) const override;

  private:
    QFont font_;
    double scale_ = 1.0;
};
