import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The room's invite on its own. It closes itself 10 s after the last press
// inside it; the press still reaches the controls.
AppDialog {
    id: dialog
    required property RoomPaneViewModel vm
    // Its own, armed as the dialog is made; it goes with the dialog.
    readonly property InfoDialogTimer timer: InfoDialogTimer { pane: dialog.vm }
    property real windowWidth: 800
    readonly property real boxWidth: Math.max(220, Math.min(320, windowWidth - 88))
    modal: true
    title: vm.roomName
    anchors.centerIn: Overlay.overlay
    Connections {
        ignoreUnknownSignals: true
        target: dialog.timer
        function onCloseRequested() { dialog.close() }
    }
    onClosed: timer.cancel()
    contentItem: Item {
        implicitWidth: dialog.boxWidth
        implicitHeight: invite.implicitHeight
        PointHandler { onActiveChanged: if (active) dialog.timer.press() }
        InviteSection {
            id: invite
            width: parent.width
            vm: dialog.vm
            caption: true
            qrSize: dialog.boxWidth - 24
        }
    }
    footer: DialogButtonBox {
        background: Item {}
        Button { text: "Close"; flat: true; onClicked: dialog.close() }
    }
}
