#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace korvanta {

// The console card's face: a rounded box filled with a gradient running
// corner to corner, top left to bottom right, and a thin border. A gradient
// at an angle is beyond a Rectangle's, and a shader would leave the
// software renderer with nothing, so it is painted. Each colour is a plain
// property, so QML can animate it.
class ConsoleCardSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor gradientStart READ gradientStart WRITE setGradientStart NOTIFY lookChanged)
    Q_PROPERTY(QColor gradientMid READ gradientMid WRITE setGradientMid NOTIFY lookChanged)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY lookChanged)
    Q_PROPERTY(QColor border READ border WRITE setBorder NOTIFY lookChanged)

public:
    // Where the middle colour sits along the diagonal.
    static constexpr qreal kMidStop = 0.42;

    explicit ConsoleCardSurface(QQuickItem* parent = nullptr);

    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    QColor gradientStart() const { return start_; }
    void setGradientStart(const QColor& color);
    QColor gradientMid() const { return mid_; }
    void setGradientMid(const QColor& color);
    QColor gradientEnd() const { return end_; }
    void setGradientEnd(const QColor& color);
    QColor border() const { return border_; }
    void setBorder(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    void set(QColor& field, const QColor& color);

    qreal radius_ = 12;
    QColor start_;
    QColor mid_;
    QColor end_;
    QColor border_ = Qt::transparent;
};

}  // namespace korvanta
