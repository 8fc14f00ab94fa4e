#include "ui/layout_polish.h"

#include <QQuickItem>

namespace korvanta {

void LayoutPolish::settle(QQuickItem* text) {
    if (!text) return;
    // The text is the call's context: a text destroyed meanwhile drops it.
    QMetaObject::invokeMethod(
        text,
        [text] {
            if (text->height() == text->implicitHeight()) return;
            // The layouts around it kept the old height too: each places its
            // items again, the outer ones with the inner ones' new sizes.
            for (QQuickItem* layout = text->parentItem(); layout && layout->inherits("QQuickLayout");
                 layout = layout->parentItem())
                layout->polish();
        },
        Qt::QueuedConnection);
}

}  // namespace korvanta
