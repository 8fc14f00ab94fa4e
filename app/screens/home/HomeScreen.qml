import QtQuick
import QtQuick.Controls
import Korvanta

// The root screen. Until the sign-in, lobby and room views exist it shows
// the product name and the full-screen button.
Page {
    id: root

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
        text: AppShell.fullScreen ? "\ue5d1" : "\ue5d0" // fullscreen exit / fullscreen
        onClicked: AppShell.toggleFullScreen()
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelayMs
        ToolTip.text: AppShell.fullScreen ? "Exit full screen" : "Full screen"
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
            font.pixelSize: 32 * AppShell.textScale
            font.weight: Font.DemiBold
            color: Theme.onSurface
        }
    }
}
