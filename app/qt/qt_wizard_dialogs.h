// The wizard's own dialogs over Qt: the password and conflict questions
// of a run and the preview. Every dialog is run through `runDialog`, which
// tests replace to answer it offscreen by its controls' object names.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/wizard_dialogs.h"

class QDialog;

class QtWizardDialogs : public WizardDialogs {
  public:
    static constexpr int kPasswordAttempts = 3;

    explicit QtWizardDialogs(QWidget* parent) : parent_(parent) {}

    // Shows the dialog modally and returns its result; QDialog::exec by default.
    std::function<int(QDialog&)> runDialog;

    std::optional<PasswordAnswer> askPassword(const std::string& archive, int attempt) override;
    ConflictAnswer askConflict(const std::string& archive, const std::string& path) override;
    void showPreview(const std::vector<PreviewRow>& rows) override;

    // Runs `dialog` through runDialog; for the window's other dialogs too.
    int show(QDialog& dialog);

  private:
    QPointer<QWidget> parent_;
};
