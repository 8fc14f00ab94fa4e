#include "ui/cover_picture.h"

#include "ui/artwork_services.h"
#include "ui/cover_image_provider.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace korvanta {

CoverPicture::CoverPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void CoverPicture::setProvider(CoverImageProvider* provider) {
    provider_ = provider;
    complete_ = true;
    reload();
}

void CoverPicture::setCoverUrl(const QString& url) {
    if (url == coverUrl_) return;
    coverUrl_ = url;
    reload();
}

void CoverPicture::setHttpBase(const QString& base) {
    if (base == httpBase_) return;
    httpBase_ = base;
    reload();
}

void CoverPicture::setEdge(qreal edge) {
    if (edge == edge_) return;
    edge_ = edge;
    reload();
}

void CoverPicture::setRadius(qreal radius) {
    if (radius == radius_) return;
    radius_ = radius;
    Q_EMIT radiusChanged();
    update();
}

void CoverPicture::setFrame(const QRectF& frame) {
    if (frame == frame_) return;
    frame_ = frame;
    Q_EMIT radiusChanged();
    update();
}

void CoverPicture::componentComplete() {
    QQuickPaintedItem::componentComplete();
    complete_ = true;
    if (!provider_) {
        // The services are handed to the engine's Artwork by the root view,
        // possibly after this view is made: it loads again when they come.
        QQmlEngine* engine = qmlEngine(this);
        artwork_ = engine ? Artwork::forEngine(*engine) : nullptr;
        if (artwork_) connect(artwork_, &Artwork::servicesChanged, this, &CoverPicture::reload);
    }
    reload();
}

void CoverPicture::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) reload();
}

CoverImageProvider* CoverPicture::provider() const {
    if (provider_) return provider_;
    ArtworkServices* services = artwork_ ? artwork_->services() : nullptr;
    return services ? &services->covers() : nullptr;
}

void CoverPicture::reload() {
    if (!complete_) return;
    const std::optional<QString> resolved = resolveCoverUrl(coverUrl_, httpBase_);
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const std::optional<int> decodePx =
        resolved ? std::optional<int>(coverDecodeBucket(edge_, ratio)) : std::nullopt;
    const QString key = resolved ? coverCacheKey(*resolved, decodePx) : QString();
    if (key == requestKey_ && (key.isEmpty() || hasPicture())) return;
    requestKey_ = key;
    requestUrl_ = resolved ? coverUrlWithServerWidth(*resolved, *decodePx) : QString();
    Q_EMIT sourceChanged();
    const std::uint64_t generation = ++generation_;
    CoverImageProvider* covers = provider();
    if (!resolved || !covers) {
        setPicture(QImage());
        return;
    }
    QPointer<CoverPicture> self(this);
    covers->load(covers->provider(*resolved, decodePx), [self, generation](const QImage& image) {
        if (!self || self->generation_ != generation) return;
        self->setPicture(image);
    });
}

void CoverPicture::setPicture(const QImage& picture) {
    const bool had = hasPicture();
    picture_ = picture;
    if (had != hasPicture()) Q_EMIT pictureChanged();
    update();
}

void CoverPicture::paint(QPainter* painter) {
    paintPicture(painter, QRectF(0, 0, width(), height()));
}

void CoverPicture::paintPicture(QPainter* painter, const QRectF& box) {
    if (picture_.isNull() || box.isEmpty()) return;
    // Cover the box: scale to the larger ratio and crop what overflows.
    const QSizeF size = picture_.size();
    const qreal scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF sourceRect((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2,
                            shown.width(), shown.height());
    QPainterPath clip;
    clip.addRoundedRect(frame_.isEmpty() ? box : frame_, radius_, radius_);
    if (!frame_.isEmpty()) {
        QPainterPath own;
        own.addRect(box);
        clip = clip.intersected(own);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->drawImage(box, picture_, sourceRect);
}

}  // namespace korvanta
