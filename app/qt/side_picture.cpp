// Draws the side picture of the wizard: see side_picture.h.
#include "app/qt/side_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 50;
constexpr int kHeight = 290;

void paintBackground(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(24, 58, 94));
    sky.setColorAt(0.6, QColor(46, 104, 150));
    sky.setColorAt(1.0, QColor(118, 170, 205));
    p.fillRect(0, 0, kWidth, kHeight, sky);
    // Two soft diagonal bands give the plain gradient some depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    QPainterPath band;
    band.moveTo(0, 120);
    band.lineTo(kWidth, 70);
    band.lineTo(kWidth, 110);
    band.lineTo(0, 170);
    band.closeSubpath();
    p.drawPath(band);
    p.drawPath(band.translated(0, 80));
}

// A zipper down the middle: closed above the slider, parting below it.
void paintZipper(QPainter& p) {
    constexpr double centre = kWidth / 2.0;
    constexpr double top = 18;
    constexpr double slider = 150;
    constexpr double bottom = 222;
    constexpr double pitch = 5;
    const QColor tape(16, 42, 70, 150);
    const QColor tooth(236, 241, 246);
    p.setPen(Qt::NoPen);
    // Closed part: one tape, teeth from both sides meeting in the middle.
    p.setBrush(tape);
    p.drawRoundedRect(QRectF(centre - 7, top - 4, 14, slider - top + 4), 3, 3);
    p.setBrush(tooth);
    for (double y = top; y < slider; y += pitch) {
        const bool left = static_cast<int>((y - top) / pitch) % 2 == 0;
        p.drawRoundedRect(QRectF(left ? centre - 5 : centre - 1, y, 6, 3.2), 1, 1);
    }
    // Open part: two tapes drifting apart, each with its own row of teeth.
    for (double y = slider + 6; y < bottom; y += pitch) {
        const double spread = (y - slider) * 0.16;
        p.setBrush(tape);
        p.drawRect(QRectF(centre - 7 - spread, y - 1, 6, pitch + 0.5));
        p.drawRect(QRectF(centre + 1 + spread, y - 1, 6, pitch + 0.5));
        p.setBrush(tooth);
        const bool left = static_cast<int>((y - slider) / pitch) % 2 == 0;
        if (left)
            p.drawRoundedRect(QRectF(centre - 5 - spread, y, 5, 3.2), 1, 1);
        else
            p.drawRoundedRect(QRectF(centre + 1 + spread, y, 5, 3.2), 1, 1);
    }
    // The slider with its pull tab.
    p.setBrush(QColor(250, 204, 92));
    p.drawRoundedRect(QRectF(centre - 8, slider - 4, 16, 12), 3, 3);
    p.drawRoundedRect(QRectF(centre - 4, slider + 6, 8, 16), 3, 3);
    p.setBrush(QColor(24, 58, 94));
    p.drawEllipse(QPointF(centre, slider + 17), 1.6, 1.6);
}

// Three small sheets leaving the open end: the unpacked files.
void paintSheets(QPainter& p) {
    p.setPen(QPen(QColor(24, 58, 94, 160), 1));
    const QPointF corners[] = {{6, 244}, {19, 258}, {33, 246}};
    for (const QPointF& at : corners) {
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRect(QRectF(at, QSizeF(11, 14)));
        p.drawLine(at + QPointF(2.5, 4.5), at + QPointF(8.5, 4.5));
        p.drawLine(at + QPointF(2.5, 8.5), at + QPointF(8.5, 8.5));
    }
}

}  // namespace

QPixmap makeSidePicture() {
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p);
    paintZipper(p);
    paintSheets(p);
    return picture;
}
