import QtQuick
import Korvanta.Ui

// Fades the ends of a sideways-scrolling strip where more lies beyond, so a
// tab or chip cut by the edge reads as "more this way" rather than as a cut
// label. Put it inside the Flickable; it lays itself over the viewport.
Item {
    id: fade

    required property Flickable target
    // What lies behind the strip: the fade ends in it.
    property color color: Theme.surface
    // The last part of it fully covers, so a sliver of a cut tab reads as
    // nothing rather than as a stray mark.
    property real size: 64

    readonly property bool fadesStart: target.contentX > target.originX + 0.5
    readonly property bool fadesEnd: target.contentX + target.width < target.originX + target.contentWidth - 0.5

    parent: target
    anchors.fill: parent
    z: 2

    // Scrolls the strip so `item`, one of its own, shows whole and clear of
    // the fade on a side where more lies beyond (the keyboard reached it).
    function reveal(item) {
        const t = fade.target
        const at = item.mapToItem(t.contentItem, 0, 0).x
        const room = Math.min(fade.size, fade.width / 3)
        const least = t.originX - t.leftMargin
        const most = Math.max(least, t.originX + t.contentWidth + t.rightMargin - t.width)
        // The item's start wins over its end where the strip is too narrow.
        const x = Math.min(Math.max(t.contentX, at + item.width + room - t.width), at - room)
        t.contentX = Math.max(least, Math.min(most, x))
    }

    Rectangle {
        objectName: "edgeFadeStart"
        visible: fade.fadesStart
        width: Math.min(fade.size, fade.width / 3)
        height: fade.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: fade.color }
            GradientStop { position: 0.45; color: fade.color }
            GradientStop { position: 1; color: Qt.alpha(fade.color, 0) }
        }
    }
    Rectangle {
        objectName: "edgeFadeEnd"
        visible: fade.fadesEnd
        x: fade.width - width
        width: Math.min(fade.size, fade.width / 3)
        height: fade.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.alpha(fade.color, 0) }
            GradientStop { position: 0.55; color: fade.color }
            GradientStop { position: 1; color: fade.color }
        }
    }
}
