import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// "Play in this room": outside a room it stays disabled and its tooltip says
// why.
Item {
    id: root
    property bool inRoom: false
    property bool canPlay: false
    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    AppButton {
        id: button
        objectName: "playInRoom"
        kind: "filled"
        iconGlyph: "\ue05f"
        text: "Play in this room"
        enabled: root.inRoom && root.canPlay
        onClicked: root.clicked()
    }
    HoverHandler { id: hover; enabled: !root.inRoom }
    ToolTip.visible: !root.inRoom && hover.hovered
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: "Join a room to play this playlist"
}
