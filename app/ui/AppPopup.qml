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
}
