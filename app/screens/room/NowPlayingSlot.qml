import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Where the now-playing bar sits; the now-playing screen's `NowPlayingBar`
// takes this slot's place with the same flags.
Rectangle {
    id: root

    property bool embedded: true
    property bool compact: false

    objectName: "nowPlayingBar"
    implicitHeight: compact ? 56 : 88
    color: "transparent"

    Label {
        anchors.centerIn: parent
        text: "Nothing playing"
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.bodyMedium
    }
}
