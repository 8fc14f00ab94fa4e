#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace korvanta {

// Puts an item after a sibling among their parent's children, where Tab
// follows them, without taking it out of its parent: an item taken out and
// put back drops the keyboard, and what gets it back has lost how it came
// (a button reached by Tab would show no ring). QML has no call for it.
class ItemStack final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Nothing unless both are children of one parent.
    Q_INVOKABLE static void putAfter(QQuickItem* item, QQuickItem* sibling);
};

}  // namespace korvanta
