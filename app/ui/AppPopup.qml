import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A popup on the app's surface, in the window's overlay: its scrim (when
// modal or dimming) covers the whole window.
Popup {
    parent: Overlay.overlay
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 12 }
}
