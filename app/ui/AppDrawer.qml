import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A drawer or bottom sheet on the app's surface, over the whole window with
// the one scrim behind it. Its corners are round away from the window's edge
// it slides in from.
Drawer {
    id: drawer
    parent: Overlay.overlay
    Overlay.modal: Scrim {}
    Overlay.modeless: Scrim {}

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
    background: Rectangle {
        color: Theme.surfaceContainerLow
        radius: 16
        // Squares the corners on the window's edge.
        Rectangle {
            color: parent.color
            x: drawer.edge === Qt.RightEdge ? parent.width - width : 0
            y: drawer.edge === Qt.BottomEdge ? parent.height - height : 0
            width: drawer.edge === Qt.LeftEdge || drawer.edge === Qt.RightEdge ? parent.radius : parent.width
            height: drawer.edge === Qt.TopEdge || drawer.edge === Qt.BottomEdge ? parent.radius : parent.height
        }
    }

    // Qt lays a drawer's scrim along the sheet only (a bottom sheet's scrim
    // is as wide as the sheet); it is put back over the whole window each
    // time Qt or the window moves it.
    component Scrim: Rectangle {
        id: scrim
        color: Theme.scrim
        function cover() {
            if (!parent) return
            if (x !== 0) x = 0
            if (y !== 0) y = 0
            if (width !== parent.width) width = parent.width
            if (height !== parent.height) height = parent.height
        }
        onParentChanged: cover()
        onXChanged: cover()
        onYChanged: cover()
        onWidthChanged: cover()
        onHeightChanged: cover()
        Connections {
            target: scrim.parent
            function onWidthChanged() { scrim.cover() }
            function onHeightChanged() { scrim.cover() }
        }
    }
}
