#include "ui/layout_polish.h"

#include <QQuickItem>

namespace korvanta {

void LayoutPolish::settle(QQuickItem* text) {
    if (!text) return;
    // The text is the call's context: a text destroyed meanwhile drops it.
    QMetaObject::invokeMethod(
        text,
        [text] {
            QQuickItem* layout = text->parentItem();
            if (layout && layout->inherits("QQuickLayout") && text->height() != text->implicitHeight())
                layout->polish();
        },
        Qt::QueuedConnection);
}

}  // namespace korvanta
