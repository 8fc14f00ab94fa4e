#include "queue_built_rows.h"

#include "queue_rows_controller.h"

#include <algorithm>
#include <limits>

namespace korvanta::queue {

QueueBuiltRows::QueueBuiltRows(QObject* parent) : QObject(parent) {}

QueueBuiltRows::~QueueBuiltRows() = default;

void QueueBuiltRows::setRows(QueueRowsController* rows) {
    if (rows_ == rows) return;
    rows_ = rows;
    Q_EMIT wiringChanged();
    touched();
}

void QueueBuiltRows::setFrame(QQuickItem* frame) {
    if (frame_ == frame) return;
    frame_ = frame;
    Q_EMIT wiringChanged();
    touched();
}

void QueueBuiltRows::setListBox(QQuickItem* box) {
    if (listBox_ == box) return;
    listBox_ = box;
    Q_EMIT wiringChanged();
    touched();
}

void QueueBuiltRows::add(QQuickItem* row, QQuickItem* content) {
    if (!row || !content) return;
    built_.push_back({row, content});
    touched();
}

void QueueBuiltRows::remove(QQuickItem* row) {
    std::erase_if(built_, [row](const Built& b) { return !b.row || b.row == row; });
    touched();
}

void QueueBuiltRows::touched() {
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &QueueBuiltRows::queuedReport, Qt::QueuedConnection);
}

void QueueBuiltRows::queuedReport() {
    if (!queued_) return;  // measured in between
    report();
}

void QueueBuiltRows::report() {
    queued_ = false;
    if (!rows_ || !frame_ || !listBox_) return;
    const int length = rows_->queueLength();
    std::vector<std::optional<RowGeometry>> places(static_cast<std::size_t>(std::max(length, 0)));
    for (const Built& b : built_) {
        // A row the list let go has left the scene and waits to be deleted.
        if (!b.row || !b.content || !b.row->window()) continue;
        bool ok = false;
        const int index = b.row->property("rowIndex").toInt(&ok);
        if (!ok || index < 0 || index >= length || b.row->property("hidden").toBool()) continue;
        const double height = b.content->height();
        if (height <= 0) continue;
        places[static_cast<std::size_t>(index)] =
            RowGeometry{b.content->mapToItem(frame_, QPointF()).y(), height};
    }
    rows_->setRowGeometry(listBox_->mapToItem(frame_, QPointF()).y(), std::move(places));
}

double QueueBuiltRows::topOf(const QString& itemId, QQuickItem* item) const {
    for (const Built& b : built_) {
        if (!b.row || !b.content || !b.row->window() || b.row->height() <= 0) continue;
        if (b.row->property("itemId").toString() == itemId) return b.content->mapToItem(item, QPointF()).y();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace korvanta::queue
