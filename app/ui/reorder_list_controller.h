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

// The drag-to-reorder list's decisions: which row is lifted, where the gap
// opens, how far each row slides, where the lifted row settles and which
// move a release makes. The QML list feeds it pointer positions in window
// coordinates and draws what it answers; the arithmetic is in reorder_rules.
//
// One drag: press() on a row's handle, the first move() lifts the row
// (reorderStarted), further moves open the gap (unless reorderGapDeferred
// answers true), release() reports reorderEnded(insertIndex) then asks
// dropConsumedAsMove: consumed completes at once, otherwise settleRequested
// asks the view to fly the proxy home and call completeDrop(). reordered()
// follows only when the order changed. cancel() and a new itemCount end a
// drag with no callback.
class ReorderListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY itemCountChanged)
    Q_PROPERTY(int dragIndex READ dragIndex NOTIFY dragChanged)
    Q_PROPERTY(int insertIndex READ insertIndex NOTIFY dragChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY dragChanged)
    Q_PROPERTY(bool settling READ settling NOTIFY dragChanged)
    Q_PROPERTY(double proxyY READ proxyY NOTIFY proxyMoved)
    Q_PROPERTY(double proxyX READ proxyX NOTIFY proxyMoved)
    Q_PROPERTY(double dragExtent READ dragExtent NOTIFY dragChanged)
    Q_PROPERTY(int offsetsRevision READ offsetsRevision NOTIFY offsetsChanged)
    Q_PROPERTY(QJSValue reorderGapDeferred READ reorderGapDeferredJs WRITE setReorderGapDeferredJs)
    Q_PROPERTY(QJSValue dropConsumedAsMove READ dropConsumedAsMoveJs WRITE setDropConsumedAsMoveJs)

public:
    explicit ReorderListController(QObject* parent = nullptr);
    ~ReorderListController() override;

    int itemCount() const { return itemCount_; }
    void setItemCount(int count);
    int dragIndex() const { return dragIndex_.value_or(-1); }
    int insertIndex() const { return dragging_ ? insertIndex_ : -1; }
    bool dragging() const { return dragging_; }
    bool settling() const { return settling_; }
    double proxyY() const { return proxy_.y(); }
    double proxyX() const { return proxy_.x(); }
    double dragExtent() const { return itemExtent_; }
    int offsetsRevision() const { return offsetsRevision_; }

    // Hooks for C++ callers; the QML properties below set the same.
    void setReorderGapDeferred(std::function<bool()> hook) { gapDeferred_ = std::move(hook); }
    void setDropConsumedAsMove(std::function<bool()> hook) { consumed_ = std::move(hook); }
    QJSValue reorderGapDeferredJs() const { return gapDeferredJs_; }
    void setReorderGapDeferredJs(const QJSValue& hook);
    QJSValue dropConsumedAsMoveJs() const { return consumedJs_; }
    void setDropConsumedAsMoveJs(const QJSValue& hook);

    // A row's slot (the delegate, never translated) registers while built.
    Q_INVOKABLE void registerRow(int index, QQuickItem* slot);
    Q_INVOKABLE void unregisterRow(int index, QQuickItem* slot);

    // Pointer positions in window (scene) coordinates.
    Q_INVOKABLE bool press(int index, double sceneX, double sceneY);
    Q_INVOKABLE void move(double sceneX, double sceneY);
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancel();
    // The view scrolled under a still pointer (auto-scroll).
    Q_INVOKABLE void scrolled();
    // How hard the view scrolls now, -1 (up) to 1 (down), 0 for not at all,
    // for a view showing [viewTop, viewBottom] of the window: by where the
    // pointer is, never by the lifted row's box.
    Q_INVOKABLE double autoScrollSpeed(double viewTop, double viewBottom) const;
    Q_INVOKABLE void completeDrop();

    // How far the row at index is drawn from its slot right now (target).
    Q_INVOKABLE double offsetFor(int index) const;

    // Keyboard and menu moves: "toStart", "up", "down", "toEnd".
    Q_INVOKABLE QStringList movesFor(int index) const;
    Q_INVOKABLE void moveRow(int index, const QString& move);

Q_SIGNALS:
    void itemCountChanged();
    void dragChanged();
    void proxyMoved();
    void offsetsChanged();
    void reorderStarted(int index);
    void reorderEnded(int insertIndex);
    // The proxy flies to this window position (y along the axis) and then
    // the view calls completeDrop().
    void settleRequested(double sceneY);
    void reordered(int from, int to);

private:
    void startDrag(double sceneX, double sceneY);
    void updateItems();
    void handleReorder(int from, int to);
    void reset();
    bool gapDeferred() const;
    bool dropConsumed() const;
    double rowStart(int index) const;
    double rowExtent(int index) const;
    std::vector<reorder::RowSpan> rowSpans() const;

    std::map<int, QPointer<QQuickItem>> rows_;
    std::map<int, double> offsets_;
    int itemCount_ = 0;
    std::optional<int> dragIndex_;
    bool dragging_ = false;
    bool settling_ = false;
    int insertIndex_ = -1;
    double dragOffset_ = 0;  // along the axis, inside the row
    double itemExtent_ = 0;
    QPointF pointer_;          // raw, window coordinates; only the axis part moves
    double liftPointerY_ = 0;  // where the handle was pressed
    QPointF proxy_;
    int offsetsRevision_ = 0;
    std::function<bool()> gapDeferred_;
    std::function<bool()> consumed_;
    QJSValue gapDeferredJs_;
    QJSValue consumedJs_;
};

}  // namespace korvanta
