import QtQuick
import Korvanta.Ui

// The small green badge of a folder kept in sync with Spotify.
Rectangle {
    width: 9 + 2 * 2 + 2 * 1.5
    height: width
    radius: width / 2
    color: "#1DB954"
    border.width: 1.5
    border.color: "white"
    Icon {
        anchors.centerIn: parent
        glyph: "\ue627"
        size: 9
        color: "white"
    }
}
