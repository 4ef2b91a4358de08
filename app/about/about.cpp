// libabout.so: the about box of Ravelbox, loaded on demand by the wizard's
// "Info" button. It shows the program's version and licence, the two texts
// it is given (rights notice and credit line) and the libraries Ravelbox
// works with, each with its version and licence.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <type_traits>

#include "app/about/about_entry.h"
#include "app/about/about_libraries.h"
#include "support/translation.h"
#include "translations/catalogues.h"

#ifndef RAVELBOX_VERSION
#define RAVELBOX_VERSION "0"
#endif

namespace {

using translation::Text;

constexpr Text kTitle = TRANSLATABLE("about", "Über Ravelbox");
constexpr Text kVersion = TRANSLATABLE("about", "Version %1");
constexpr Text kLicence = TRANSLATABLE("about", "Lizenz: MIT (siehe die Datei LICENSE)");
constexpr Text kLibraries = TRANSLATABLE("about", "Verwendete Bibliotheken:");
constexpr Text kNoEngine =
    TRANSLATABLE("about", "Die Entpack-Engine (libunpacker.so) wurde nicht gefunden.");

QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString paragraph(const std::string& text) {
    return QStringLiteral("<p>%1</p>").arg(escaped(text));
}

QString libraryList(const std::vector<UsedLibrary>& libraries) {
    QString rows;
    for (const UsedLibrary& library : libraries) {
        rows += QStringLiteral("<tr><td>%1 %2</td><td>&nbsp;&nbsp;%3</td></tr>")
                    .arg(escaped(library.name), escaped(library.version), escaped(library.licence));
    }
    QString text = QStringLiteral("<p>%1</p><table>%2</table>").arg(escaped(kLibraries), rows);
    if (libraries.size() < 2)  // Qt alone: the engine was not found
        text += paragraph(kNoEngine);
    return text;
}

QString aboutText(const char* rightsNotice, const char* creditLine) {
    QString text = QStringLiteral("<p><b>Ravelbox</b> %1</p>")
                       .arg(escaped(translation::fill(kVersion, {RAVELBOX_VERSION})));
    if (rightsNotice != nullptr)
        text += paragraph(rightsNotice);
    text += paragraph(kLicence);
    if (creditLine != nullptr)
        text += paragraph(creditLine);
    text += libraryList(usedLibraries());
    return text;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void showaboutdialog(
    void* /*application*/, int, int, const char* rightsNotice, const char* creditLine, int) {
    // A caller without a running QApplication gets no box rather than a crash.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // The library has its own copy of the catalogue hook: it follows the same
    // locale rules as the program that loaded it.
    useLanguage(chooseLanguage());
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("aboutbox"));
    box.setWindowTitle(QString::fromUtf8(kTitle.c_str()));
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::RichText);
    box.setText(aboutText(rightsNotice, creditLine));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Keeps the exported entry's type in step with the header the loader uses.
static_assert(std::is_same_v<decltype(&showaboutdialog), ShowAboutDialogFn>);
