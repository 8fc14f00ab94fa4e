import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A drawer or bottom sheet on the app's surface, over the whole window with
// the one scrim behind it. Its corners are round away from the window's edge
// it slides in from.
Drawer {
    id: drawer
    parent: Overlay.overlay
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }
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
}
