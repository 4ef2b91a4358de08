// libabout.so: the about box of Ravelbox, loaded on demand by the wizard's
// "Info" button. It shows the two texts it is given in a Qt about box.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <type_traits>

#include "app/about/about_entry.h"

namespace {

QString aboutText(const char* rightsNotice, const char* creditLine) {
    QString text = QStringLiteral("<p><b>Ravelbox</b></p>");
    if (rightsNotice != nullptr)
        text += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(rightsNotice).toHtmlEscaped());
    if (creditLine != nullptr)
        text += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(creditLine).toHtmlEscaped());
    return text;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void showaboutdialog(
    void* /*application*/, int, int, const char* rightsNotice, const char* creditLine, int) {
    // A caller without a running QApplication gets no box rather than a crash.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("aboutbox"));
    box.setWindowTitle(QStringLiteral("Über Ravelbox"));
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::RichText);
    box.setText(aboutText(rightsNotice, creditLine));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Keeps the exported entry's type in step with the header the loader uses.
static_assert(std::is_same_v<decltype(&showaboutdialog), ShowAboutDialogFn>);
