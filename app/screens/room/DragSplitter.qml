import QtQuick
import Korvanta.Ui
import Korvanta.Room

// The handle between the main pane and the console: it reports horizontal
// movements in scene coordinates and keeps no width of its own.
Item {
    id: root

    signal dragged(real dx)

    implicitWidth: 16

    DragSplitterTracker {
        id: tracker
        onDragged: dx => root.dragged(dx)
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        radius: 2
        width: tracker.dragging ? 6 : tracker.hovered ? 5 : 4
        color: tracker.dragging || tracker.hovered
               ? Qt.alpha(Theme.accent, 0.7) : Qt.alpha(Theme.outlineVariant, 0.4)
        Behavior on width { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.SplitHCursor
        preventStealing: true
        onEntered: tracker.hovered = true
        onExited: tracker.hovered = false
        onPressed: mouse => tracker.begin(mapToItem(null, mouse.x, mouse.y).x)
        onPositionChanged: mouse => { if (pressed) tracker.move(mapToItem(null, mouse.x, mouse.y).x) }
        onReleased: tracker.end()
        onCanceled: tracker.end()
    }
}
