import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A menu raised over the app's dark surface, as wide as its widest item
// (up to the window), so no entry is cut.
Menu {
    id: menu

    readonly property real widestItem: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item) widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    parent: Overlay.overlay
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }

    // On its way out it takes no press: the click that follows Esc or a
    // close reaches what lies under it (a sheet sliding away included),
    // however soon it comes, where it still fades out too (the overlay
    // keeps a press inside a closing popup for it unless its item holds no
    // point). As it was when it opens again.
    property bool modalWhenOpen: false
    readonly property QtObject holdsNoPoint: QtObject { function contains(point: point): bool { return false } }
    onAboutToHide: {
        modalWhenOpen = modal
        modal = false
        enabled = false
        if (contentItem && contentItem.parent) contentItem.parent.containmentMask = holdsNoPoint
    }
    onAboutToShow: {
        if (modalWhenOpen) modal = true
        enabled = true
        if (contentItem && contentItem.parent) contentItem.parent.containmentMask = null
    }
    // A desktop menu's least width: a short entry list still reads as a menu.
    width: Math.min(Math.max(180, widestItem + leftPadding + rightPadding),
                    Overlay.overlay ? Overlay.overlay.width : Number.MAX_VALUE)

    // popup(item, x, y) makes the item the menu's parent, and the menu then
    // goes where the item goes. Once placed it is handed back to the
    // window's overlay at the same place on screen.
    onOpened: {
        const overlay = menu.Overlay.overlay
        if (!overlay || !parent || parent === overlay) return
        const at = parent.mapToItem(overlay, x, y)
        parent = overlay
        x = at.x
        y = at.y
    }
    topPadding: 6
    bottomPadding: 6
    leftPadding: 0
    rightPadding: 0
    delegate: AppMenuItem {}
    // Raised off what it covers: the raised surface, an edge and a soft
    // shadow below it, drawn as the kit's cards draw theirs (layers, so the
    // software renderer needs no shader).
    background: Item {
        id: raised
        implicitWidth: 112
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * 4
                x: -grow / 2
                y: 6 - grow / 2
                // Through the id: a layer's parent is gone while the menu is torn down.
                width: raised.width + grow
                height: raised.height + grow
                radius: 8 + grow / 2
                color: "black"
                opacity: 0.36 / 4
            }
        }
        Rectangle {
            objectName: "menuSurface"
            anchors.fill: parent
            radius: 8
            // A step above the dialogs' surface, so a menu opened over a
            // dialog stands apart from it.
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.outlineVariant
        }
    }
}
