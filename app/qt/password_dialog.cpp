// The password question of a run.
#include "app/qt/password_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Puts the password question in a modal box whose answer stays in the widgets until the caller
// fetches it. OK ends the dialog as accepted; the skip button, Escape or closing the box ends it
// as rejected. password() and reuse() read the live widgets, so call password() before wipe()
// empties the field.
PasswordDialog::PasswordDialog(const QString& archive, int attempt, int attempts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("passworddialog"));
    setWindowTitle(tr("Passwort"));
    setModal(true);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("passwordtext"));
    text_->setTextFormat(Qt::PlainText);  // an archive's name is never markup
    text_->setWordWrap(true);
    QString message =
        tr("Die Zip-Datei „%1“ ist verschlüsselt. Bitte geben Sie ihr Passwort ein.").arg(archive);
    // Attempts count from 1, so the first question carries no error line; attempt 2 of 3 adds
    // "(Versuch 2 von 3)". The numbers are filled in before the line is appended, so a "%1" in the
    // archive's name is left alone.
    if (attempt > 1)
        message += QLatin1Char('\n') +
                   tr("Das Passwort war falsch (Versuch %1 von %2).").arg(attempt).arg(attempts);
    text_->setText(message);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("passwordedit"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    reuse_ = new QCheckBox(tr("Für weitere Zip-Dateien verwenden"), this);
    reuse_->setObjectName(QStringLiteral("reusepassword"));
    reuse_->setChecked(true);

    ok_ = new QPushButton(tr("OK"), this);
    ok_->setObjectName(QStringLiteral("passwordok"));
    ok_->setDefault(true);
    skip_ = new QPushButton(tr("Überspringen"), this);
    skip_->setObjectName(QStringLiteral("passwordskip"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(skip_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(skip_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(edit_);
    layout->addWidget(reuse_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    edit_->setFocus();
}

// The child widgets are deleted later, by the base class, so the field still exists here.
PasswordDialog::~PasswordDialog() {
    wipe();
}

QString PasswordDialog::password() const {
    return edit_->text();
}

bool PasswordDialog::reuse() const {
    return reuse_->isChecked();
}

void PasswordDialog::wipe() {
    edit_->clear();
}
