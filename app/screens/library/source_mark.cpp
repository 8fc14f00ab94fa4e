#include "source_mark.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korvanta::library {

QColor sourceTint(const QString& source) {
    if (source == QLatin1String("spotify")) return QColor::fromRgba(0xFF1DB954);
    if (source == QLatin1String("youtube")) return QColor::fromRgba(0xFFFF0000);
    if (source == QLatin1String("appleMusic")) return QColor::fromRgba(0xFFFA243C);
    return QColor::fromRgba(0xB3FFFFFF);
}

namespace {

// Each mark in a unit square, scaled by the painter.

void noteMark(QPainter& p) {
    QPainterPath note;
    note.addEllipse(QPointF(0.38, 0.73), 0.17, 0.13);
    note.addRect(QRectF(0.47, 0.14, 0.07, 0.6));
    QPainterPath flag;
    flag.moveTo(0.47, 0.14);
    flag.lineTo(0.54, 0.14);
    flag.quadTo(0.60, 0.30, 0.78, 0.34);
    flag.lineTo(0.78, 0.45);
    flag.quadTo(0.62, 0.41, 0.54, 0.31);
    flag.closeSubpath();
    p.drawPath(note.united(flag));
}

void wavesMark(QPainter& p, const QColor& tint) {
    p.drawEllipse(QRectF(0, 0, 1, 1));
    // Three waves across the disc, each shorter and thinner below the last.
    QPen pen(QColor(0x19, 0x14, 0x14));
    pen.setCapStyle(Qt::RoundCap);
    p.setBrush(Qt::NoBrush);
    struct Wave {
        double left, right, y, width;
    };
    for (const Wave w :
         {Wave{0.22, 0.79, 0.36, 0.095}, Wave{0.26, 0.74, 0.53, 0.075}, Wave{0.29, 0.70, 0.68, 0.06}}) {
        pen.setWidthF(w.width);
        p.setPen(pen);
        QPainterPath wave;
        wave.moveTo(w.left, w.y);
        wave.quadTo(0.5, w.y - 0.09, w.right, w.y + 0.05);
        p.drawPath(wave);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
}

void playMark(QPainter& p) {
    p.drawRoundedRect(QRectF(0.02, 0.19, 0.96, 0.62), 0.17, 0.17);
    QPainterPath play;
    play.moveTo(0.41, 0.36);
    play.lineTo(0.66, 0.5);
    play.lineTo(0.41, 0.64);
    play.closeSubpath();
    p.fillPath(play, Qt::white);
}

void beamedNotesMark(QPainter& p) {
    QPainterPath notes;
    notes.addEllipse(QPointF(0.30, 0.75), 0.15, 0.115);
    notes.addEllipse(QPointF(0.71, 0.67), 0.15, 0.115);
    notes.addRect(QRectF(0.39, 0.26, 0.07, 0.5));
    notes.addRect(QRectF(0.80, 0.18, 0.07, 0.5));
    QPainterPath beam;
    beam.moveTo(0.39, 0.24);
    beam.lineTo(0.87, 0.14);
    beam.lineTo(0.87, 0.27);
    beam.lineTo(0.39, 0.37);
    beam.closeSubpath();
    p.drawPath(notes.united(beam));
}

}  // namespace

void paintSourceMark(QPainter& p, const QString& source, const QRectF& box) {
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2);
    p.scale(side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(sourceTint(source));
    if (source == QLatin1String("spotify"))
        wavesMark(p, sourceTint(source));
    else if (source == QLatin1String("youtube"))
        playMark(p);
    else if (source == QLatin1String("appleMusic"))
        beamedNotesMark(p);
    else
        noteMark(p);
    p.restore();
}

SourceMark::SourceMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SourceMark::setSource(const QString& source) {
    if (source == source_) return;
    source_ = source;
    Q_EMIT sourceChanged();
    update();
}

void SourceMark::setDot(bool dot) {
    if (dot == dot_) return;
    dot_ = dot;
    Q_EMIT looksChanged();
    update();
}

void SourceMark::setRingColor(const QColor& color) {
    if (color == ringColor_) return;
    ringColor_ = color;
    Q_EMIT looksChanged();
    update();
}

void SourceMark::paint(QPainter* painter) {
    const double side = std::min(width(), height());
    if (side <= 0) return;
    QPainter& p = *painter;
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = sourceTint(source_);
    if (dot_) {
        // The ring is drawn inside the box, so the dot keeps its size.
        const double ring = std::min(1.5, side / 4);
        p.setPen(QPen(ringColor_, ring));
        p.setBrush(tint);
        p.drawEllipse(QRectF((width() - side) / 2 + ring / 2, (height() - side) / 2 + ring / 2, side - ring,
                             side - ring));
        return;
    }
    paintSourceMark(p, source_, QRectF(0, 0, width(), height()));
}

}  // namespace korvanta::library
