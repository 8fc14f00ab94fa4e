#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace korvanta {

// Qt's layouts can miss a wrapped text getting shorter: its new height comes
// while the layout is still placing its items, is put off, and a nested layout
// whose own size did not change is never placed again, so the text keeps the
// height it had at a narrower width. Polishing that layout places it once
// more with every item's height as it is now.
class LayoutPolish final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Any other item is left alone: a list's polish lays out its rows.
    Q_INVOKABLE static void again(QQuickItem* layout);
};

}  // namespace korvanta
