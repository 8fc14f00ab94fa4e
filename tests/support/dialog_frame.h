#pragma once

// Where a dialog's footer buttons stand on its surface, measured in the
// scene: how far the rightmost one ends from the surface's right edge and the
// lowest one from its bottom edge.

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QRectF>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace korvanta::test {

struct DialogFrame {
    qreal right = -1;    // surface right edge − rightmost button's right edge
    qreal bottom = -1;   // surface bottom edge − lowest button's bottom edge
    qreal sides = -1;    // the content's padding at its left and right (the smaller)
    int buttons = 0;     // visible footer buttons
};

inline bool isQuickButton(const QObject* object) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (std::strcmp(meta->className(), "QQuickAbstractButton") == 0) return true;
    return false;
}

inline void visibleButtons(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item->isVisible()) return;
    if (isQuickButton(item) && item->width() > 0) {
        out.append(item);
        return;
    }
    for (QQuickItem* child : item->childItems()) visibleButtons(child, out);
}

inline QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `dialog` is the Popup (its background and footer are read).
inline DialogFrame dialogFrame(QObject* dialog) {
    DialogFrame frame;
    auto* surface = dialog->property("background").value<QQuickItem*>();
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    if (!surface) return frame;
    frame.sides = std::min(dialog->property("leftPadding").toReal(), dialog->property("rightPadding").toReal());
    if (!footer) return frame;
    QList<QQuickItem*> buttons;
    visibleButtons(footer, buttons);
    frame.buttons = static_cast<int>(buttons.size());
    if (buttons.isEmpty()) return frame;
    const QRectF edge = sceneRect(surface);
    frame.right = frame.bottom = 1e9;
    for (QQuickItem* button : buttons) {
        const QRectF r = sceneRect(button);
        frame.right = std::min(frame.right, edge.right() - r.right());
        frame.bottom = std::min(frame.bottom, edge.bottom() - r.bottom());
    }
    return frame;
}

// Where a dialog's confirming button went after a choice inside it: never up
// nor sideways, so a press aimed where it showed lands on it. It may follow
// the body down only where the dialog grew (its top stays).
inline ::testing::AssertionResult footerKept(QPointF before, QPointF after, qreal heightBefore,
                                             qreal heightAfter) {
    const bool grew = heightAfter > heightBefore;
    if (after.x() == before.x() && (after.y() == before.y() || (grew && after.y() > before.y())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the button moved from (" << before.x() << ", " << before.y()
                                         << ") to (" << after.x() << ", " << after.y() << "), the dialog "
                                         << heightBefore << " px high, then " << heightAfter;
}

}  // namespace korvanta::test
