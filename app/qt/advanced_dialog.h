// "Erweitert…": the options of a run beyond page 2's own controls, each
// control named as tests and the model know it.
#pragma once

#include <QDialog>

#include "app/wizard_options.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class AdvancedDialog : public QDialog {
    Q_OBJECT
  public:
    AdvancedDialog(const WizardOptions& options, QWidget* parent);

    // The options as the controls show them now.
    WizardOptions options() const;
    static QString codePageCaption(nameenc::NameEncoding page);

  private:
    QComboBox* conflict_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QCheckBox* trash_ = nullptr;
    QCheckBox* junk_ = nullptr;
    QCheckBox* done_ = nullptr;
    QCheckBox* test_ = nullptr;
    QSpinBox* nested_ = nullptr;
};
