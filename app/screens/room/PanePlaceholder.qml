import QtQuick
import Korvanta.Ui

// A pane whose screen is built elsewhere: its name, centred, until the
// screen takes its place.
Rectangle {
    id: root

    property string title: ""
    property string iconText: "\ue88e"

    color: "transparent"

    Column {
        anchors.centerIn: parent
        spacing: 8
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: root.iconText
            size: 32
            color: Theme.onSurfaceVariant
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.titleSmall
        }
    }
}
