#include "os_drop_hover.h"

#include "platform/drop_expansion.h"

#include <QVariantMap>

namespace korvanta {

QVariantList OsDropHover::captureHoverItems() const {
    QVariantList list;
    for (const DropHoverItem& item : captureOsDropHoverItems()) {
        list.append(QVariantMap{{QStringLiteral("isDir"), item.isDir}, {QStringLiteral("name"), item.name}});
    }
    return list;
}

QVariantList OsDropHover::previewItems(const QVariantList& items) {
    if (!items.isEmpty()) return items;
    return {QVariantMap{{QStringLiteral("isDir"), false}, {QStringLiteral("name"), QString()}}};
}

QString OsDropHover::moreLine(int itemCount, int shown) {
    if (itemCount <= shown) return {};
    return QStringLiteral("+%1 more").arg(itemCount - shown);
}

}  // namespace korvanta
