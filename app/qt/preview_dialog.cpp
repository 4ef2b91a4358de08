// The preview of a run's target folders.
#include "app/qt/preview_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/size_text.h"

namespace {

// Shows the preview rows as a table with a Close button. The constructor copies everything it
// needs into the tree's items, so the rows need not outlive it and later changes to them do not
// show. A row's last column sums up its state in one note, with the names of existing files in the
// tooltip.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PreviewDialog::PreviewDialog(const std::vector<PreviewRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("previewdialog"));
    setWindowTitle(tr("Vorschau"));
    setModal(true);
    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("previewlist"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(
        {tr("Zip-Datei"), tr("Zielordner"), tr("Dateien"), tr("Größe"), tr("Hinweis")});
    for (const PreviewRow& row : rows) {
        QString note;
        // Only one note fits, so a fault outranks "done", which outranks conflicts. A row with a
        // fault and two conflicts shows the fault, while its tooltip still lists both files.
        if (!row.fault.empty())
            note = qs(row.fault);
        else if (row.done)
            note = tr("bereits entpackt");
        else if (!row.conflicts.empty())
            note = tr("Vorhandene Dateien: %1").arg(row.conflicts.size());
        // Passing the list as parent appends the item and makes the list its owner.
        auto* item =
            new QTreeWidgetItem(list, {qs(row.name), qs(row.target), QString::number(row.entries),
                                       qs(sizeText(row.bytes)), note});
        item->setToolTip(1, qs(row.target));
        QStringList existing;
        for (const std::string& name : row.conflicts)
            existing << qs(name);
        item->setToolTip(4, existing.join(QLatin1Char('\n')));
        if (!row.fault.empty())
            item->setForeground(4, QBrush(Qt::darkRed));
    }
    // Widths are taken from the contents, so this has to follow the loop that adds the rows.
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(640, 320);
}
