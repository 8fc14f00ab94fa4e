#include "platform/gui/quick_dialog_surfaces.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvanta {
namespace {

// Marks an item already watched, so a rescan connects nothing twice.
constexpr char kWatched[] = "_korvantaDialogSurfaceWatched";

// A popup of Qt's own file or folder dialog: the dialog itself, or a popup
// inside it (the name filter's list).
bool belongsToQtsOwnDialog(QObject* popup) {
    for (QObject* up = popup; up; up = up->parent()) {
        if (up->inherits("QQuickFileDialogImpl") || up->inherits("QQuickFolderDialogImpl")) return true;
    }
    return false;
}

}  // namespace

QuickDialogSurfaces::QuickDialogSurfaces(QQuickWindow& window, QObject* parent) : QObject(parent), window_(&window) {
    // Qt makes the overlay when something first asks for it, and it joins
    // the window while it is still being made, not yet one to be told.
    QQuickItem* content = window.contentItem();
    for (QQuickItem* layer : {content, content->parentItem()}) {
        if (layer)
            connect(layer, &QQuickItem::childrenChanged, this, &QuickDialogSurfaces::findOverlay, Qt::QueuedConnection);
    }
    findOverlay();
}

void QuickDialogSurfaces::findOverlay() {
    if (overlay_ || !window_) return;
    overlay_ = overlayOf(*window_);
    if (!overlay_) return;
    connect(overlay_, &QQuickItem::childrenChanged, this, &QuickDialogSurfaces::popupsChanged);
    popupsChanged();
}

QQuickItem* QuickDialogSurfaces::overlayOf(QQuickWindow& window) {
    QQuickItem* content = window.contentItem();
    if (!content) return nullptr;
    // An application window keeps it beside its content, a plain one in it.
    QList<QQuickItem*> layers = content->childItems();
    if (content->parentItem()) layers << content->parentItem()->childItems();
    for (QQuickItem* layer : layers) {
        if (layer->inherits("QQuickOverlay")) return layer;
    }
    return nullptr;
}

void QuickDialogSurfaces::popupsChanged() {
    if (!overlay_ || !window_) return;
    // Known once the window drew its first frame, long before a dialog opens.
    const QSGRendererInterface* renderer = window_->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software) return;
    for (QQuickItem* item : overlay_->childItems()) {
        if (item->inherits("QQuickPopupItem") && !item->property(kWatched).toBool() && belongsToQtsOwnDialog(item->parent()))
            mend(item);
    }
}

void QuickDialogSurfaces::mend(QQuickItem* popupItem) {
    QObject* popup = popupItem->parent();
    if (auto* surface = popup->property("background").value<QQuickItem*>())
        QQmlProperty(surface, QStringLiteral("layer.enabled")).write(false);
    hideRipples(popupItem);
}

void QuickDialogSurfaces::hideRipples(QQuickItem* item) {
    if (QByteArray(item->metaObject()->className()).startsWith("QQuickMaterialRipple")) {
        item->setVisible(false);
        return;
    }
    if (!item->property(kWatched).toBool()) {
        item->setProperty(kWatched, true);
        // Rows the dialog's list makes as it scrolls come with their own.
        connect(item, &QQuickItem::childrenChanged, this, [this, watched = QPointer<QQuickItem>(item)] {
            if (watched) hideRipples(watched);
        });
    }
    for (QQuickItem* child : item->childItems()) hideRipples(child);
}

}  // namespace korvanta
