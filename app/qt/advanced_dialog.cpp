// The advanced options dialog.
#include "app/qt/advanced_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shows a run's advanced options in a modal dialog and reads them back from the controls. The
// constructor fills the controls from the options it is given, and options() builds a new set from
// what they show at that moment. The two combo boxes carry the enumeration's number as item data,
// which links a translated caption to its value in both directions. The dialog changes nothing
// outside itself, so the caller has to read options() after an accepted close and pass the result
// on.
QCheckBox* option(QWidget* parent, const char* name, const QString& caption, bool ticked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(ticked);
    return box;
}

// findData gives -1 for a value the combo does not hold. The first entry is then chosen, which is
// keeping existing files for conflicts and automatic detection for encodings.
void select(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

// "cp866 – Kyrillisch (DOS)": the code page's name and the scripts it holds.
QString AdvancedDialog::codePageCaption(nameenc::NameEncoding page) {
    using nameenc::NameEncoding;
    QString what;
    switch (page) {
        case NameEncoding::Cp437:
            what = tr("Englisch (DOS)");
            break;
        case NameEncoding::Cp850:
            what = tr("Westeuropäisch (DOS)");
            break;
        case NameEncoding::Cp852:
            what = tr("Mitteleuropäisch (DOS)");
            break;
        case NameEncoding::Cp866:
            what = tr("Kyrillisch (DOS)");
            break;
        case NameEncoding::Cp1250:
            what = tr("Mitteleuropäisch (Windows)");
            break;
        case NameEncoding::Cp1251:
            what = tr("Kyrillisch (Windows)");
            break;
        case NameEncoding::Cp1252:
            what = tr("Westeuropäisch (Windows)");
            break;
        case NameEncoding::Cp932:
            what = tr("Japanisch");
            break;
        case NameEncoding::Cp936:
            what = tr("Chinesisch, vereinfacht");
            break;
        case NameEncoding::Cp949:
            what = tr("Koreanisch");
            break;
        case NameEncoding::Cp950:
            what = tr("Chinesisch, traditionell");
            break;
        // A page without a description leaves the text empty, and the caption is then the bare
        // encoding name.
        default:
            break;
    }
    const std::string_view name = nameenc::encodingName(page);
    // A string_view need not end in a null character, so the length is passed along.
    const QString caption = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return what.isEmpty() ? caption : caption + QStringLiteral(" – ") + what;
}

AdvancedDialog::AdvancedDialog(const WizardOptions& options, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("advanceddialog"));
    setWindowTitle(tr("Erweiterte Optionen"));
    setModal(true);

    conflict_ = new QComboBox(this);
    conflict_->setObjectName(QStringLiteral("conflictcombo"));
    // The order here is only the order on screen. Since the value travels as item data, rows can
    // be moved or reworded without changing what options() returns.
    const std::pair<QString, ConflictPolicy> policies[] = {
        {tr("Vorhandene behalten"), ConflictPolicy::Skip},
        {tr("Überschreiben"), ConflictPolicy::Overwrite},
        {tr("Neue umbenennen: Name (2).ext"), ConflictPolicy::Rename},
        {tr("Vorhandene umbenennen"), ConflictPolicy::RenameExisting},
        {tr("Nur durch neuere ersetzen"), ConflictPolicy::Newer},
        {tr("Fragen"), ConflictPolicy::Ask}};
    for (const auto& [caption, policy] : policies)
        conflict_->addItem(caption, static_cast<int>(policy));
    select(conflict_, static_cast<int>(options.conflict));

    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("encodingcombo"));
    encoding_->addItem(tr("Automatisch erkennen"), static_cast<int>(nameenc::NameEncoding::Auto));
    encoding_->addItem(QStringLiteral("UTF-8"), static_cast<int>(nameenc::NameEncoding::Utf8));
    // The pages come from the encoding module, so a page added there appears here without a
    // change, though without a description until codePageCaption gets a case for it.
    for (nameenc::NameEncoding page : nameenc::candidateCodePages())
        encoding_->addItem(codePageCaption(page), static_cast<int>(page));
    select(encoding_, static_cast<int>(options.encoding));

    trash_ =
        option(this, "trashafter", tr("Zip-Dateien nach fehlerfreiem Entpacken in den Papierkorb"),
               options.trashAfter);
    junk_ =
        option(this, "skipjunk", tr("Systemdateien auslassen (__MACOSX, .DS_Store, Thumbs.db …)"),
               options.skipJunk);
    done_ = option(this, "skipdone", tr("Bereits entpackte Zip-Dateien überspringen"),
                   options.skipDone);
    test_ = option(this, "testonly", tr("Nur testen, nichts schreiben"), options.testOnly);

    nested_ = new QSpinBox(this);
    nested_->setObjectName(QStringLiteral("nestedspin"));
    // The range has to be set before the value, because a spin box clamps its value to the range
    // in force, which is 0 to 99 by default.
    nested_->setRange(0, WizardOptions::kMaxNested);
    nested_->setValue(options.nestedDepth);
    // This text replaces the number at the minimum, so a depth of 0 reads "keine" while value()
    // still returns 0.
    nested_->setSpecialValueText(tr("keine"));

    // The form layout has no parent until the outer layout takes it in below. addRow makes each
    // caption the buddy of its field, so the letter after "&" moves the focus to that field.
    auto* form = new QFormLayout;
    form->addRow(tr("Vorhandene &Dateien:"), conflict_);
    form->addRow(tr("&Kodierung der Namen:"), encoding_);
    form->addRow(tr("&Verschachtelte Zip-Dateien entpacken, Tiefe:"), nested_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("advancedbuttons"));
    // Both buttons only close the dialog with a result code. The controls keep their values after
    // that, which lets the caller read them once the dialog is closed.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {trash_, junk_, done_, test_})
        layout->addWidget(box);
    layout->addWidget(buttons);
}

WizardOptions AdvancedDialog::options() const {
    // Starts from the defaults, not from the options the constructor received. A new option
    // therefore needs a control and a line here, or it falls back to its default whenever the
    // dialog is accepted.
    WizardOptions o;
    // The plain cast relies on the item data having been written by the constructor from the same
    // enumeration.
    o.conflict = static_cast<ConflictPolicy>(conflict_->currentData().toInt());
    // The number is converted back through a lookup that can come up empty, in which case
    // detection stays automatic.
    o.encoding = nameenc::encodingFromNumber(encoding_->currentData().toInt())
                     .value_or(nameenc::NameEncoding::Auto);
    o.trashAfter = trash_->isChecked();
    o.skipJunk = junk_->isChecked();
    o.skipDone = done_->isChecked();
    o.testOnly = test_->isChecked();
    o.nestedDepth = nested_->value();
    return o;
}
