// The toolkit of the fuzz targets: shows nothing and answers every question
// with no or cancel, so a run never waits for a person.
#pragma once

#include <string>

#include "platform/toolkit.h"

class SilentToolkit : public Toolkit {
  public:
    std::string applicationTitle() const override { return "fuzz"; }
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    BoxAnswer requestOkCancel(const std::string&, BoxIcon) override { return BoxAnswer::Cancel; }
    bool chooseFolder(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void setCursor(ScreenCursor) override {}
    void processMessages() override {}
};
