// A toolkit that shows nothing, answers every question with no or cancel and
// pumps no events, so a run never waits for a person: the fuzz targets' and
// that of a component working on a thread of its own (a front-end's
// toolkit belongs to the thread that made it).
#pragma once

#include <string>
#include <utility>

#include "platform/toolkit.h"

class SilentToolkit : public Toolkit {
  public:
    explicit SilentToolkit(std::string title = "Ravelbox") : title_(std::move(title)) {}
    std::string applicationTitle() const override { return title_; }
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    BoxAnswer requestOkCancel(const std::string&, BoxIcon) override { return BoxAnswer::Cancel; }
    bool chooseFolder(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void setCursor(ScreenCursor) override {}
    void processMessages() override {}

  private:
    std::string title_;
};
