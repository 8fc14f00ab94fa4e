import QtQuick
import Korvanta.Ui

// A placeholder bar that breathes while its content is not known yet.
Rectangle {
    id: bar
    radius: 6
    color: Theme.surfaceContainerHigh
    opacity: 0.45

    SequentialAnimation on opacity {
        loops: Animation.Infinite
        running: bar.visible
        NumberAnimation { from: 0.45; to: 0.85; duration: 1100; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.85; to: 0.45; duration: 1100; easing.type: Easing.InOutQuad }
    }
}
