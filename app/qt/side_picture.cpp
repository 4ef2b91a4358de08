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

// Interlocking teeth down the middle, opening towards the bottom.
void paintZipper(QPainter& p) {
    const int centre = kWidth / 2;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 18; ++row) {
        const int y = 24 + row * 9;
        const double open = row < 10 ? 0.0 : (row - 9) * 1.6;
        p.setBrush(QColor(238, 242, 246, 230));
        const int side = row % 2 == 0 ? -1 : 1;
        const double x = centre + side * (2.5 + open) - (side < 0 ? 7 : 0);
        p.drawRoundedRect(QRectF(x, y, 7, 5), 1.5, 1.5);
    }
    // The slider where the teeth part.
    p.setBrush(QColor(250, 204, 92));
    p.drawRoundedRect(QRectF(centre - 6, 24 + 9 * 9 + 1, 12, 16), 3, 3);
    p.setBrush(QColor(24, 58, 94));
    p.drawEllipse(QPointF(centre, 24 + 9 * 9 + 13), 2, 2);
}

// Three small sheets leaving the open end: the unpacked files.
void paintSheets(QPainter& p) {
    p.setPen(QPen(QColor(24, 58, 94, 160), 1));
    const QPointF corners[] = {{9, 238}, {20, 252}, {31, 240}};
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
