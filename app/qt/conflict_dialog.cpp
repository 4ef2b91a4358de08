// The per-file question of the "Fragen" policy.
#include "app/qt/conflict_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks what to do about one existing file and turns the dialog's result code into an answer. Each
// button closes the dialog with its index in the table plus 1, and answerFor reverses that step.
// Button names, answers and captions are matched by position alone, so a new choice has to go into
// both arrays at the same place and raise the bound of 5 in the loop and in answerFor.
struct Choice {
    const char* name;
    ConflictAnswer answer;
};

constexpr Choice kChoices[] = {{"conflictyes", ConflictAnswer::Overwrite},
                               {"conflictno", ConflictAnswer::Skip},
                               {"conflictall", ConflictAnswer::OverwriteAll},
                               {"conflictnone", ConflictAnswer::SkipAll},
                               {"conflictrename", ConflictAnswer::Rename}};

}  // namespace

ConflictDialog::ConflictDialog(const QString& archive, const QString& path, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("conflictdialog"));
    setWindowTitle(tr("Datei vorhanden"));
    setModal(true);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("conflicttext"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Both texts go in with one call, so a "%2" inside a file name is not taken for a placeholder.
    text->setText(tr("Die Datei „%1“ aus „%2“ gibt es schon. Überschreiben?").arg(path, archive));

    const QString captions[] = {tr("&Ja"), tr("&Nein"), tr("&Alle"), tr("&Keine"),
                                tr("&Umbenennen")};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QLatin1String(kChoices[i].name));
        // Enter then does not press a button by accident.
        b->setAutoDefault(false);
        // Counting starts at 1 because Escape and closing the window give 0. "Nein", at index 1,
        // gives 2.
        connect(b, &QPushButton::clicked, this, [this, i] { done(i + 1); });
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

ConflictAnswer ConflictDialog::answerFor(int result) {
    if (result >= 1 && result <= 5)
        return kChoices[result - 1].answer;
    return ConflictAnswer::Skip;
}
