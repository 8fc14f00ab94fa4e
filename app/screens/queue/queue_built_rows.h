#pragma once

// The rows the queue list has built right now (its lifted copy excluded),
// measured for the pinned header and the drop index, and searched for the
// anchor row to settle on. A scroll moves every built row, so measuring them
// runs here rather than in script: once per event-loop turn however many
// rows moved, and nothing reaches the rows controller when nothing moved.

#include "queue_rows_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace korvanta::queue {

class QueueBuiltRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Where the rows' places go.
    Q_PROPERTY(korvanta::queue::QueueRowsController* rows READ rows WRITE setRows NOTIFY wiringChanged)
    // The item whose coordinates the places are in (the panel).
    Q_PROPERTY(QQuickItem* frame READ frame WRITE setFrame NOTIFY wiringChanged)
    // The list's box: its top edge is the pinned header's line.
    Q_PROPERTY(QQuickItem* listBox READ listBox WRITE setListBox NOTIFY wiringChanged)

public:
    explicit QueueBuiltRows(QObject* parent = nullptr);
    ~QueueBuiltRows() override;

    QueueRowsController* rows() const { return rows_; }
    void setRows(QueueRowsController* rows);
    QQuickItem* frame() const { return frame_; }
    void setFrame(QQuickItem* frame);
    QQuickItem* listBox() const { return listBox_; }
    void setListBox(QQuickItem* box);

    // A row came (`content` is its framed part, without its drop gaps) or went.
    Q_INVOKABLE void add(QQuickItem* row, QQuickItem* content);
    Q_INVOKABLE void remove(QQuickItem* row);
    // A row moved, changed its height or its index, or the list scrolled:
    // measured once the current event has been handled.
    Q_INVOKABLE void touched();
    // Measures the rows now (a file drag needs them before its index).
    Q_INVOKABLE void report();
    // The top of the item's built, visible row in `item`'s coordinates; NaN
    // when that row is not built.
    Q_INVOKABLE double topOf(const QString& itemId, QQuickItem* item) const;

Q_SIGNALS:
    void wiringChanged();

private:
    struct Built {
        QPointer<QQuickItem> row;
        QPointer<QQuickItem> content;
    };
    void queuedReport();

    QPointer<QueueRowsController> rows_;
    QPointer<QQuickItem> frame_;
    QPointer<QQuickItem> listBox_;
    std::vector<Built> built_;
    bool queued_ = false;
};

}  // namespace korvanta::queue
