// Result-list icons drawn in code, so they look the same on every desktop theme.
#include "app/qt/state_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Fills the pixmap with transparency first, since a new QPixmap holds undefined pixels. The circle
// is inset by half a pixel, running from 0.5 to 13.5, so its smoothed edge is not cut off and its
// centre is (7, 7), which the marks are placed around.
QPixmap disc(const QColor& colour) {
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    return picture;
}

// Draws white strokes over a disc. With separate set, the points are taken in pairs, each its own
// line, and an odd last point is ignored; otherwise one line runs through them all.
void mark(QPixmap& picture, const QPointF* points, int count, bool separate) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (separate) {
        for (int i = 0; i + 1 < count; i += 2)
            painter.drawLine(points[i], points[i + 1]);
    } else {
        painter.drawPolyline(points, count);
    }
}

}  // namespace

QIcon stateIcon(ArchiveState state) {
    switch (state) {
        case ArchiveState::Unpacked:
        case ArchiveState::Tested: {
            QPixmap p = disc(QColor(46, 139, 87));
            const QPointF tick[] = {{3.8, 7.2}, {6.0, 9.6}, {10.2, 4.6}};
            mark(p, tick, 3, false);
            return QIcon(p);
        }
        case ArchiveState::UnpackedWithWarnings: {
            QPixmap p = disc(QColor(214, 150, 20));
            // The second pair is only 0.2 long; the round caps of the 1.8 wide pen turn it into
            // the dot.
            const QPointF bang[] = {{7.0, 3.4}, {7.0, 8.0}, {7.0, 10.4}, {7.0, 10.6}};
            mark(p, bang, 4, true);
            return QIcon(p);
        }
        case ArchiveState::Failed: {
            QPixmap p = disc(QColor(190, 40, 40));
            // Two pairs for the two diagonals; drawn as one polyline they would gain an edge down
            // the right side.
            const QPointF cross[] = {{4.5, 4.5}, {9.5, 9.5}, {9.5, 4.5}, {4.5, 9.5}};
            mark(p, cross, 4, true);
            return QIcon(p);
        }
        case ArchiveState::AlreadyDone: {
            QPixmap p = disc(QColor(70, 120, 170));
            const QPointF tick[] = {{3.8, 7.2}, {6.0, 9.6}, {10.2, 4.6}};
            mark(p, tick, 3, false);
            return QIcon(p);
        }
        case ArchiveState::Skipped:
        case ArchiveState::Stopped: {
            QPixmap p = disc(QColor(140, 146, 152));
            const QPointF dash[] = {{4.0, 7.0}, {10.0, 7.0}};
            mark(p, dash, 2, true);
            return QIcon(p);
        }
    }
    return {};
}
