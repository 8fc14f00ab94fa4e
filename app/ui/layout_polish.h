#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace korvanta {

// Qt's layouts can miss a wrapped text getting shorter: its new height comes
// while the layout is still placing its items, is put off, and a nested layout
// whose own size did not change is never placed again, so the text keeps the
// height it had at a narrower width. Once the width has settled, a text whose
// height is not its own has its layout placed once more.
class LayoutPolish final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // After the events in hand (the layout's own pass among them); nothing
    // once the text is gone, and nothing for a text outside a layout.
    Q_INVOKABLE static void settle(QQuickItem* text);
};

}  // namespace korvanta
