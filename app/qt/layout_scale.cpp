// Growing the pixel layout with the font: see layout_scale.h.
#include "app/qt/layout_scale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Room a control needs beside its caption: a push button's frame and
// padding, a check box's or radio button's indicator and gap.
constexpr int kButtonPadding = 12;
constexpr int kIndicatorRoom = 24;
constexpr int kButtonFrameHeight = 6;

// A doubled ampersand is parked as a control character while the single ones are removed, so "Save
// && &Quit" is measured as "Save & Quit", the text that is drawn.
QString withoutAccelerator(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// How much wider and taller `widget` would have to be for its caption.
double captionScale(const QWidget* widget) {
    QString text;
    int padding = 0;
    int frame = 0;
    // Check boxes and radio buttons are QAbstractButtons too, so they are tested before the
    // general button case, which would give them the wrong padding.
    if (auto* check = qobject_cast<const QCheckBox*>(widget)) {
        text = check->text();
        padding = kIndicatorRoom;
    } else if (auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        text = radio->text();
        padding = kIndicatorRoom;
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
        padding = kButtonPadding;
        frame = kButtonFrameHeight;
    } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap())
            return 1.0;  // wraps into its height; its panel grows with the font
        text = label->text();
    }
    // Labels still empty when measured do not count, and the size checks keep the divisions below
    // from dividing by zero.
    if (text.isEmpty() || widget->width() <= 0 || widget->height() <= 0)
        return 1.0;
    const QFontMetrics metrics(widget->font());
    // A 75 by 25 button with a caption 80 pixels wide needs (80 + 12) / 75 = 1.23 in width but, at
    // a line height of 16, only 22 / 25 in height; the larger value counts.
    const double wide =
        double(metrics.horizontalAdvance(withoutAccelerator(text)) + padding) / widget->width();
    const double tall = double(metrics.height() + frame) / widget->height();
    return std::max(wide, tall);
}

// Widgets whose children we placed ourselves.
bool placesItsChildren(const QWidget* widget) {
    if (qobject_cast<const QAbstractScrollArea*>(widget) != nullptr)
        return false;
    // The meta-object comparisons match exactly these classes, so a subclass of QWidget or QFrame
    // is not entered, while the two casts accept subclasses as well.
    return qobject_cast<const QGroupBox*>(widget) != nullptr ||
           qobject_cast<const QStackedWidget*>(widget) != nullptr ||
           widget->metaObject() == &QWidget::staticMetaObject ||
           widget->metaObject() == &QFrame::staticMetaObject ||
           widget->metaObject() == &QLabel::staticMetaObject;
}

template <typename Visit>
void forPlacedWidgets(const QWidget* parent, const Visit& visit) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        visit(widget, parent);
        if (placesItsChildren(widget))
            forPlacedWidgets(widget, visit);
    }
}

int scaled(int value, double factor) {
    return static_cast<int>(std::lround(value * factor));
}

}  // namespace

// The largest demand wins and is rounded up: 1.227 * 16 = 19.6 becomes 20 / 16 = 1.25. The tiny
// subtraction keeps an exact sixteenth from slipping to the next one through floating-point error.
double layoutScale(const QWidget* root) {
    double factor = double(QFontMetrics(root->font()).height()) / kDesignLineHeight;
    forPlacedWidgets(root, [&](QWidget* widget, const QWidget*) {
        factor = std::max(factor, captionScale(widget));
    });
    // Whole sixteenths keep the pixel layout's lines and gaps regular.
    return std::max(1.0, std::ceil(factor * 16.0 - 1e-9) / 16.0);
}

void scaleLayout(QWidget* root, double factor) {
    if (factor == 1.0)
        return;
    // Child geometry is relative to the parent, so each widget is scaled once, whatever its depth.
    forPlacedWidgets(root, [&](QWidget* widget, const QWidget* parent) {
        if (qobject_cast<const QStackedWidget*>(parent) == nullptr) {  // pages fill the stack
            const QRect g = widget->geometry();
            widget->setGeometry(scaled(g.x(), factor), scaled(g.y(), factor),
                                scaled(g.width(), factor), scaled(g.height(), factor));
        }
        const QFont font = widget->font();
        // Inherited fonts and fonts set in points are left alone; the latter report a pixel size
        // of -1. A 32 pixel font becomes 40 at a factor of 1.25.
        if (widget->testAttribute(Qt::WA_SetFont) && font.pixelSize() > 0) {
            QFont grown = font;
            grown.setPixelSize(scaled(font.pixelSize(), factor));
            widget->setFont(grown);
        }
    });
}

QSize scaledSize(QSize size, double factor) {
    return QSize(scaled(size.width(), factor), scaled(size.height(), factor));
}
