// The wizard's dialogs over Qt.
#include "app/qt/qt_wizard_dialogs.h"

#include <QByteArray>

#include "app/qt/conflict_dialog.h"
#include "app/qt/password_dialog.h"
#include "app/qt/preview_dialog.h"

// Runs each dialog as a local object through show() and turns its result into the answer type the
// wizard expects. An empty runDialog means plain exec().
int QtWizardDialogs::show(QDialog& dialog) {
    return runDialog ? runDialog(dialog) : dialog.exec();
}

std::optional<PasswordAnswer> QtWizardDialogs::askPassword(const std::string& archive,
                                                           int attempt) {
    PasswordDialog dialog(QString::fromStdString(archive), attempt, kPasswordAttempts, parent_);
    // Skipping gives no answer at all, unlike OK on an empty field, which returns an empty
    // password.
    if (show(dialog) != QDialog::Accepted)
        return std::nullopt;
    QByteArray typed = dialog.password().toUtf8();
    PasswordAnswer answer{std::string(typed.constData(), static_cast<std::size_t>(typed.size())),
                          dialog.reuse()};
    // The answer holds its own copy by now; overwriting the buffer any earlier would hand back
    // zeros.
    typed.fill('\0');
    dialog.wipe();
    return answer;
}

ConflictAnswer QtWizardDialogs::askConflict(const std::string& archive, const std::string& path) {
    ConflictDialog dialog(QString::fromStdString(archive), QString::fromStdString(path), parent_);
    return ConflictDialog::answerFor(show(dialog));
}

void QtWizardDialogs::showPreview(const std::vector<PreviewRow>& rows) {
    PreviewDialog dialog(rows, parent_);
    show(dialog);
}
