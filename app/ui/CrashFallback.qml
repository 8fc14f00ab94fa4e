import QtQuick
import Korvanta.Ui

// Stands in for a view that could not be built.
Rectangle {
    color: Theme.surface

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue001" // error outline
            size: 40
            color: Theme.onSurfaceVariant
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Something went wrong on this screen."
            font.pixelSize: 16
            color: Theme.onSurface
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Try going back, or restart the app."
            font.pixelSize: 13
            color: Theme.onSurfaceVariant
        }
    }
}
