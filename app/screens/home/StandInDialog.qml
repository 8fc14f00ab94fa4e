import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Opened by the app bar's room actions until their own dialogs and menus
// are placed: says what would open.
Dialog {
    id: root
    property string heading: ""
    objectName: "standInDialog"
    title: heading
    modal: true
    anchors.centerIn: Overlay.overlay
    standardButtons: Dialog.Close
    Label {
        text: root.heading
        color: Theme.onSurfaceVariant
    }
}
