#pragma once

// Pictures a tile paints once and draws many times. A grid shows the same
// few looks over and over, and a line of tiles the list reuses is given new
// items as it scrolls: a look painted before is drawn from one shared copy.

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace korvanta::library {

// Draws the picture of `look` (everything that shapes it; the box's size
// and the device's pixel ratio are added here) at the painter's origin,
// painting it with `paint` into the box first if no tile painted it yet.
void drawTilePicture(QPainter* painter, const QRectF& box, const QString& look,
                     const std::function<void(QPainter&)>& paint);

}  // namespace korvanta::library
