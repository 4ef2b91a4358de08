// The question for the password of an encrypted archive that none of the
// run's passwords opens: the archive's name, a hidden field, whether the
// password is tried on the following archives too, OK and "Überspringen".
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog {
    Q_OBJECT
  public:
    PasswordDialog(const QString& archive, int attempt, int attempts, QWidget* parent);
    ~PasswordDialog() override;

    QString password() const;
    bool reuse() const;
    // Empties the field, so the typed text does not linger in the widget.
    void wipe();

  private:
    QLabel* text_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QCheckBox* reuse_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* skip_ = nullptr;
};
