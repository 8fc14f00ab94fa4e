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
    // however soon it comes. As it was when it opens again.
    property bool modalWhenOpen: false
    onAboutToHide: {
        modalWhenOpen = modal
        modal = false
        enabled = false
    }
    onAboutToShow: {
        if (modalWhenOpen) modal = true
        enabled = true
    }
}
