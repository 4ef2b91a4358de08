// The question about one existing file when the policy is to ask: Ja
// (overwrite), Nein (keep), Alle, Keine, Umbenennen. The dialog's result is
// the answer's index + 1 (0 is a close without an answer: keep the file).
#pragma once

#include <QDialog>

#include "batch/batch_run.h"

class ConflictDialog : public QDialog {
    Q_OBJECT
  public:
    ConflictDialog(const QString& archive, const QString& path, QWidget* parent);

    // The answer for the dialog's result code.
    static ConflictAnswer answerFor(int result);
};
