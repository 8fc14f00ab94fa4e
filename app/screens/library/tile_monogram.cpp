#include "tile_monogram.h"

#include "ui/cover_image_provider.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvanta::library {

namespace {

// As the kit's cover: 14 px inside the edges, letters from 48 px down to 6.
constexpr qreal kInset = 14;
constexpr qreal kLargest = 48;
constexpr qreal kSmallest = 6;
constexpr qreal kTextOpacity = 0.75;
constexpr qreal kHighlightOpacity = 0.06;

// Finished monograms by everything that shapes them. A grid shows the same
// few initials over and over, and a line of tiles the list reuses is given
// new titles as it scrolls: drawn afresh, each took a gradient, a clipped
// highlight and the letters through the raster engine (most of a tile
// line's frame); found here, it is one copy. Bounded to a few megabytes.
constexpr qsizetype kCacheBytes = 4 * 1024 * 1024;

struct Cache {
    QMutex mutex;  // paint() runs on the render thread of whichever window draws
    QCache<QString, QImage> images{kCacheBytes};
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

TileMonogram::TileMonogram(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

template <class T>
void TileMonogram::set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Q_EMIT looksChanged();
    update();
}

void TileMonogram::setTitle(const QString& title) {
    if (title == title_) return;
    initials_ = coverInitials(title);
    set(title_, title);
}

void TileMonogram::setRadius(qreal radius) {
    set(radius_, radius);
}

void TileMonogram::setTopColor(const QColor& color) {
    set(top_, color);
}

void TileMonogram::setBottomColor(const QColor& color) {
    set(bottom_, color);
}

void TileMonogram::setTextColor(const QColor& color) {
    set(text_, color);
}

void TileMonogram::setFontFamily(const QString& family) {
    set(fontFamily_, family);
}

void TileMonogram::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty()) return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(initials_)
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ratio)
                            .arg(radius_)
                            .arg(top_.rgba())
                            .arg(bottom_.rgba())
                            .arg(text_.rgba())
                            .arg(fontFamily_);
    Cache& shared = cache();
    {
        const QMutexLocker lock(&shared.mutex);
        if (const QImage* found = shared.images.object(key)) {
            painter->drawImage(QPointF(0, 0), *found);
            return;
        }
    }
    auto image = std::make_unique<QImage>(qCeil(box.width() * ratio), qCeil(box.height() * ratio),
                                          QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::transparent);
    {
        QPainter onImage(image.get());
        paintMonogram(onImage, box);
    }
    painter->drawImage(QPointF(0, 0), *image);
    const qsizetype bytes = image->sizeInBytes();
    const QMutexLocker lock(&shared.mutex);
    shared.images.insert(key, image.release(), bytes);
}

void TileMonogram::paintMonogram(QPainter& p, const QRectF& box) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath panel;
    panel.addRoundedRect(box, radius_, radius_);
    QLinearGradient glass(box.topLeft(), box.bottomLeft());
    glass.setColorAt(0, top_);
    glass.setColorAt(1, bottom_);
    p.fillPath(panel, glass);

    p.save();
    p.setClipPath(panel);
    p.setOpacity(kHighlightOpacity);
    const qreal diameter = box.width() * 1.1;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(box.width() * 0.2, box.height() * 0.15), diameter / 2, diameter / 2);
    p.restore();

    if (initials_.isEmpty()) return;
    const QRectF room = box.adjusted(kInset, kInset, -kInset, -kInset);
    if (room.isEmpty()) return;
    QFont font(fontFamily_);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    font.setPixelSize(static_cast<int>(kLargest));
    const QFontMetricsF measured(font);
    const qreal scale =
        std::min({qreal(1), room.width() / std::max(qreal(1), measured.horizontalAdvance(initials_)),
                  room.height() / std::max(qreal(1), measured.height())});
    font.setPixelSize(static_cast<int>(std::max(kSmallest, std::floor(kLargest * scale))));
    p.setFont(font);
    p.setOpacity(kTextOpacity);
    p.setPen(text_);
    p.drawText(room, Qt::AlignCenter, initials_);
}

}  // namespace korvanta::library
