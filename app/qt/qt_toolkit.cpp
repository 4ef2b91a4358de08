// Qt implementation of the toolkit interface: see qt_toolkit.h.
#include "app/qt/qt_toolkit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <cmath>

namespace {

// Implements the toolkit's boxes, folder chooser, busy cursor, message pump and text measuring
// with Qt Widgets. Boxes and chooser run modally over parentWindow() and return once answered,
// with events handled meanwhile. Cursor and pump keep state between calls, so that repeated
// requests from a long run stay cheap and balanced.
QMessageBox::Icon messageIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// The QPointer turns null when its window is destroyed, so a box opened afterwards falls back to
// the active window, or to no parent if there is none.
QWidget* QtToolkit::parentWindow() const {
    if (parent_)
        return parent_.data();
    return QApplication::activeWindow();
}

void QtToolkit::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok, parentWindow());
    // By default Qt guesses whether a text is rich text; a message containing tags would then be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtToolkit::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as No.
    return box.exec() == QMessageBox::Yes;
}

BoxAnswer QtToolkit::requestOkCancel(const std::string& text, BoxIcon icon) {
    QMessageBox box(messageIcon(icon), QString::fromStdString(title_), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    const int answer = box.exec();
    if (answer == QMessageBox::Ok)
        return BoxAnswer::Ok;
    if (answer == QMessageBox::Cancel)
        return BoxAnswer::Cancel;
    return BoxAnswer::Failed;
}

// "Desktop" is a keyword here, even if a folder of that name exists in the working directory. A
// root that is no existing folder also falls back to the desktop, then to home.
QString QtToolkit::chooserStartFolder(const std::string& root) {
    if (root != "Desktop" && QFileInfo(QString::fromStdString(root)).isDir())
        return QString::fromStdString(root);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

bool QtToolkit::chooseFolder(const std::string& title, const std::string& root,
                             std::string& chosen) {
    // Cleared first, so a cancelled chooser leaves an empty string and not the caller's old value.
    chosen.clear();
    QFileDialog dialog(parentWindow(), QString::fromStdString(title), chooserStartFolder(root));
    dialog.setObjectName(QStringLiteral("folderchooser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    chosen = QDir::toNativeSeparators(files.first()).toStdString();
    return true;
}

void QtToolkit::setCursor(ScreenCursor cursor) {
    // Qt stacks override cursors. The flag allows one push at a time, so two Hourglass calls
    // followed by one Default still bring the normal cursor back.
    if (cursor == ScreenCursor::Hourglass && !hourglass_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    } else if (cursor == ScreenCursor::Default && hourglass_) {
        QGuiApplication::restoreOverrideCursor();
        hourglass_ = false;
    }
}

void QtToolkit::processMessages() {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier pump to measure from, hence the flag. With calls at 0, 10 and
    // 33 ms, the first and last pump and the middle one returns.
    if (pumped_ && now - lastPump_ < kPumpInterval)
        return;
    pumped_ = true;
    // Stamped before the events run, so a handler that calls back in here within the interval
    // returns at once instead of pumping again.
    lastPump_ = now;
    QCoreApplication::processEvents();
}

int QtTextMeasure::textWidth(const std::string& text) const {
    const int pixels = QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
    // Rounds up so that a text is not reported narrower than it is: 101 pixels at scale 1.5 give
    // 67.3, answered as 68. The scale must not be zero.
    return static_cast<int>(std::ceil(pixels / scale_));
}
