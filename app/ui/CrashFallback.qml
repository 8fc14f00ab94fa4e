import QtQuick
import Korvanta.Ui

// Stands in for a view that could not be built.
Rectangle {
    color: Theme.surface

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\ue001" // error outline
            font.family: Theme.iconFontFamily
            font.pixelSize: 40
            color: Theme.onSurfaceVariant
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Something went wrong on this screen."
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.onSurface
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Try going back, or restart the app."
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.onSurfaceVariant
        }
    }
}
