#include "tile_pictures.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QtMath>

#include <memory>

namespace korvanta::library {

namespace {

// Bounded to a few megabytes: the looks a screenful of tiles shows.
constexpr qsizetype kCacheBytes = 6 * 1024 * 1024;

struct Cache {
    QMutex mutex;  // paint() runs on the render thread of whichever window draws
    QCache<QString, QImage> images{kCacheBytes};
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

void drawTilePicture(QPainter* painter, const QRectF& box, const QString& look,
                     const std::function<void(QPainter&)>& paint) {
    if (box.isEmpty()) return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(look).arg(box.width()).arg(box.height()).arg(ratio);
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
        paint(onImage);
    }
    painter->drawImage(QPointF(0, 0), *image);
    const qsizetype bytes = image->sizeInBytes();
    const QMutexLocker lock(&shared.mutex);
    shared.images.insert(key, image.release(), bytes);
}

}  // namespace korvanta::library
