#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>

#include <cstdint>

namespace korvanta {

class Artwork;
class CoverImageProvider;

// The picture of a cover, drawn to cover its square with rounded corners
// (a clip path: no shader effect, so the software renderer draws it too).
// It keeps the previous picture until the next one is decoded; `hasPicture`
// false is when the monogram shows (no URL, loading without an earlier
// picture, failure).
class CoverPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString coverUrl READ coverUrl WRITE setCoverUrl NOTIFY sourceChanged)
    Q_PROPERTY(QString httpBase READ httpBase WRITE setHttpBase NOTIFY sourceChanged)
    Q_PROPERTY(qreal edge READ edge WRITE setEdge NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The rounded square the picture is cut to, in the item's coordinates;
    // empty: the item's own box. A mosaic's cell gives the whole mosaic, so
    // only its outer corners are round.
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame NOTIFY radiusChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // The URL asked for ("" without one): the resolved URL with the server
    // width of the decode size.
    Q_PROPERTY(QString requestUrl READ requestUrl NOTIFY sourceChanged)

public:
    explicit CoverPicture(QQuickItem* parent = nullptr);

    // Tests and C++ owners hand the provider; in QML it is the one of the
    // engine's `Artwork` services.
    void setProvider(CoverImageProvider* provider);

    QString coverUrl() const { return coverUrl_; }
    void setCoverUrl(const QString& url);
    QString httpBase() const { return httpBase_; }
    void setHttpBase(const QString& base);
    qreal edge() const { return edge_; }
    void setEdge(qreal edge);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    bool hasPicture() const { return !picture_.isNull(); }
    QString requestUrl() const { return requestUrl_; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void pictureChanged();

protected:
    // Draws the picture to cover `box`, cut to the frame or to `box` itself.
    void paintPicture(QPainter* painter, const QRectF& box);
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void reload();
    void setPicture(const QImage& picture);

    CoverImageProvider* provider() const;

    CoverImageProvider* provider_ = nullptr;
    QPointer<Artwork> artwork_;
    bool complete_ = false;
    QString coverUrl_;
    QString httpBase_;
    qreal edge_ = 40;
    qreal radius_ = 6;
    QRectF frame_;
    QString requestKey_;
    QString requestUrl_;
    std::uint64_t generation_ = 0;
    QImage picture_;
};

}  // namespace korvanta
