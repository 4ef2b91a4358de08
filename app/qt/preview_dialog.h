// "Vorschau…": one row per ticked archive with the folder it would be
// unpacked into, its files and bytes, and what it would meet there.
#pragma once

#include <QDialog>
#include <vector>

#include "app/wizard_dialogs.h"

class PreviewDialog : public QDialog {
    Q_OBJECT
  public:
    PreviewDialog(const std::vector<PreviewRow>& rows, QWidget* parent);
};
