import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvanta.Ui

// A dialog on the app's own surface: drawn here rather than by the style,
// whose shadowed surface needs a shader the software renderer lacks and
// whose grey title bar does not follow the theme. It lies in the window's
// overlay, so its scrim darkens the whole window. Its actions are
// AppButtons.
Dialog {
    id: dialog
    parent: Overlay.overlay
    // The footer's button box takes its colour from here.
    Material.background: Theme.surfaceContainerHigh
    Material.theme: Material.Dark
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 16 }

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
    // The button box's own square surface would cover the rounded corners.
    Binding {
        target: dialog.footer ? dialog.footer.background : null
        property: "visible"
        value: false
        when: dialog.footer !== null && dialog.footer.background !== null
    }
    header: AppText {
        text: dialog.title
        padding: 24
        bottomPadding: 8
        font.pixelSize: Theme.titleLarge
        font.weight: Font.DemiBold
    }
}
