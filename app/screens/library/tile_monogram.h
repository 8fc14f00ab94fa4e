#pragma once

// A tile's stand-in for a missing cover, as the kit's cover draws it (a
// glass panel: a vertical gradient, a faint highlight up and left, the
// title's initials as large as fit), painted once into one picture. The
// kit's version is a handful of items the software renderer redraws every
// frame; a grid of them scrolling cost most of each frame. The pictures are
// kept in a small cache shared by every tile.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace korvanta::library {

class TileMonogram : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY looksChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY looksChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY looksChanged)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY looksChanged)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY looksChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY looksChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY looksChanged)

public:
    explicit TileMonogram(QQuickItem* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString initials() const { return initials_; }
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    QColor topColor() const { return top_; }
    void setTopColor(const QColor& color);
    QColor bottomColor() const { return bottom_; }
    void setBottomColor(const QColor& color);
    QColor textColor() const { return text_; }
    void setTextColor(const QColor& color);
    QString fontFamily() const { return fontFamily_; }
    void setFontFamily(const QString& family);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void looksChanged();

private:
    void paintMonogram(QPainter& p, const QRectF& box) const;
    template <class T>
    void set(T& field, const T& value);

    QString title_;
    QString initials_;
    qreal radius_ = 8;
    QColor top_;
    QColor bottom_;
    QColor text_;
    QString fontFamily_;
};

}  // namespace korvanta::library
