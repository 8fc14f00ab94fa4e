#include "ui/layout_polish.h"

#include <QQuickItem>

namespace korvanta {

void LayoutPolish::again(QQuickItem* layout) {
    if (layout && layout->inherits("QQuickLayout")) layout->polish();
}

}  // namespace korvanta
