#pragma once

#include "reorder_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <map>
#include <optional>

namespace korvanta {

// The drag-to-reorder tile grid's decisions: the layout's columns and slots,
// which tile is lifted, the drop index under the lifted tile's centre, each
// tile's slide and the auto-scroll steps. The QML grid feeds it pointer
// positions in window coordinates and draws what it answers. A release
// always reports reordered(from, to), also when the two are equal.
class ReorderGridController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tileWidth READ tileWidth WRITE setTileWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tileHeight READ tileHeight WRITE setTileHeight NOTIFY layoutChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(int dragIndex READ dragIndex NOTIFY dragChanged)
    Q_PROPERTY(int dropIndex READ dropIndex NOTIFY dragChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY dragChanged)
    Q_PROPERTY(double proxyX READ proxyX NOTIFY proxyMoved)
    Q_PROPERTY(double proxyY READ proxyY NOTIFY proxyMoved)
    Q_PROPERTY(int offsetsRevision READ offsetsRevision NOTIFY offsetsChanged)
    Q_PROPERTY(QJSValue reorderGapDeferred READ reorderGapDeferredJs WRITE setReorderGapDeferredJs)

public:
    explicit ReorderGridController(QObject* parent = nullptr);

    double viewWidth() const { return viewWidth_; }
    void setViewWidth(double width);
    double tileWidth() const { return tileWidth_; }
    void setTileWidth(double width);
    double tileHeight() const { return tileHeight_; }
    void setTileHeight(double height);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    int columns() const;

    int dragIndex() const { return dragIndex_.value_or(-1); }
    int dropIndex() const { return dropIndex_.value_or(-1); }
    bool dragging() const { return dragging_; }
    double proxyX() const { return proxy_.x(); }
    double proxyY() const { return proxy_.y(); }
    int offsetsRevision() const { return offsetsRevision_; }

    void setReorderGapDeferred(std::function<bool()> hook) { gapDeferred_ = std::move(hook); }
    QJSValue reorderGapDeferredJs() const { return gapDeferredJs_; }
    void setReorderGapDeferredJs(const QJSValue& hook);

    // A tile's drawn box (its slide included) registers while built.
    Q_INVOKABLE void registerCell(int index, QQuickItem* cell);
    Q_INVOKABLE void unregisterCell(int index, QQuickItem* cell);

    // The tile's handle: pointer positions in window coordinates.
    Q_INVOKABLE bool press(int index, double sceneX, double sceneY);
    Q_INVOKABLE void move(double sceneX, double sceneY);
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancel();

    // The slide of the tile at index while the drag goes on.
    Q_INVOKABLE QPointF offsetFor(int index) const;
    Q_INVOKABLE QPointF slotPosition(int index) const;

    // The next scroll offset while the lifted tile passes the view's top or
    // bottom edge (window coordinates of the view), or NaN to stop.
    Q_INVOKABLE double autoScrollStep(double viewTop, double viewBottom, double offset, double minOffset,
                                      double maxOffset) const;

Q_SIGNALS:
    void layoutChanged();
    void dragChanged();
    void proxyMoved();
    void offsetsChanged();
    void reordered(int from, int to);

private:
    void startDrag(double sceneX, double sceneY);
    void updateDragTarget();
    void reset();

    std::map<int, QPointer<QQuickItem>> cells_;
    std::vector<int> registrationOrder_;
    double viewWidth_ = 0;
    double tileWidth_ = 100;
    double tileHeight_ = 100;
    double spacing_ = 8;
    std::optional<int> dragIndex_;
    std::optional<int> dropIndex_;
    bool dragging_ = false;
    QPointF pointer_;
    QPointF dragOffset_;
    QSizeF dragSize_;
    QPointF proxy_;
    int offsetsRevision_ = 0;
    std::function<bool()> gapDeferred_;
    QJSValue gapDeferredJs_;
};

}  // namespace korvanta
