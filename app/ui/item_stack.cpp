#include "item_stack.h"

#include <QQuickItem>

namespace korvanta {

void ItemStack::putAfter(QQuickItem* item, QQuickItem* sibling) {
    if (!item || !sibling || item == sibling || !item->parentItem() || item->parentItem() != sibling->parentItem())
        return;
    item->stackAfter(sibling);
}

}  // namespace korvanta
