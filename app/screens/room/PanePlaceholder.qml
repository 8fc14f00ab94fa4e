import QtQuick
import QtQuick.Controls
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
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.iconText
            font.family: Theme.iconFontFamily
            font.pixelSize: 32
            color: Theme.onSurfaceVariant
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.titleSmall
        }
    }
}
