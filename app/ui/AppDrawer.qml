import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A drawer or bottom sheet on the app's surface, over the whole window with
// the one scrim behind it.
Drawer {
    parent: Overlay.overlay
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }
    background: Rectangle { color: Theme.surfaceContainerLow }
}
