import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A stand-in root screen: the product name and the full-screen button.
Page {
    id: root

    required property AppShell shell

    background: Rectangle {
        color: Theme.surface
    }

    ToolButton {
        id: fullScreenButton
        objectName: "fullScreenButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        text: root.shell.fullScreen ? "\ue5d1" : "\ue5d0" // fullscreen exit / fullscreen
        onClicked: root.shell.toggleFullScreen()
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelayMs
        ToolTip.text: root.shell.fullScreen ? "Exit full screen" : "Full screen"
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 20
            color: Theme.primaryContainer

            Text {
                anchors.centerIn: parent
                text: "\ue405" // music note
                font.family: Theme.iconFontFamily
                font.pixelSize: 40
                color: Theme.onPrimaryContainer
            }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Korvanta"
            font.pixelSize: 32 * root.shell.textScale
            font.weight: Font.DemiBold
            color: Theme.onSurface
        }
    }
}
