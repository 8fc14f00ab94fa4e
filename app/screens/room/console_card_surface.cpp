#include "screens/room/console_card_surface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvanta {

ConsoleCardSurface::ConsoleCardSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ConsoleCardSurface::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, radius_)) return;
    radius_ = radius;
    Q_EMIT lookChanged();
    update();
}

void ConsoleCardSurface::setGradientStart(const QColor& color) {
    set(start_, color);
}

void ConsoleCardSurface::setGradientMid(const QColor& color) {
    set(mid_, color);
}

void ConsoleCardSurface::setGradientEnd(const QColor& color) {
    set(end_, color);
}

void ConsoleCardSurface::setBorder(const QColor& color) {
    set(border_, color);
}

void ConsoleCardSurface::set(QColor& field, const QColor& color) {
    if (field == color) return;
    field = color;
    Q_EMIT lookChanged();
    update();
}

void ConsoleCardSurface::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The border's line runs half a pixel inside the box, so it is drawn
    // whole; the fill takes the same outline.
    const QRectF outline = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, radius_, radius_);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, start_);
    gradient.setColorAt(kMidStop, mid_);
    gradient.setColorAt(1, end_);
    painter->fillPath(path, gradient);
    if (border_.alpha() > 0) {
        painter->setPen(QPen(border_, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
}

}  // namespace korvanta
