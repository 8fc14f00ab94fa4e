#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace korvanta {

// What views need of a drag from the file manager before it is dropped: the
// hover items (folder flag and name per dragged path) and the preview's
// "+n more" line.
class OsDropHover : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Call from a drop target's dragEntered; keep the list for the drag.
    // Each entry is {isDir: bool, name: string}.
    Q_INVOKABLE QVariantList captureHoverItems() const;

    // An empty preview still shows one row of placeholder bars.
    Q_INVOKABLE static QVariantList previewItems(const QVariantList& items);
    // "+<n> more" for the items past the first `shown`, or "" when none are.
    Q_INVOKABLE static QString moreLine(int itemCount, int shown);
};

}  // namespace korvanta
