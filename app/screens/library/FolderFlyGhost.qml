import QtQuick
import Korvanta.Ui
import Korvanta.Library

// A queued folder's cover on its way to the queue panel. The ghost says
// where it is at each moment; this only runs its clock and draws it, and
// reports the landing once the clock has run out.
Item {
    id: flying

    required property FlyGhost ghost
    property string httpBase: ""
    signal landed()

    objectName: "folderFlyGhost"
    x: ghost.centreX - ghost.size / 2
    y: ghost.centreY - ghost.size / 2
    width: ghost.size
    height: ghost.size
    opacity: ghost.ghostOpacity
    enabled: false

    NumberAnimation {
        running: true
        target: flying.ghost
        property: "progress"
        from: 0
        to: 1
        duration: flying.ghost.durationMs
        onFinished: flying.landed()
    }

    // Its shadow, black at 35 % in all, 6 px down, spread over 16 px in
    // layers the software renderer draws too.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real grow: 16 * (index + 0.5) / 4 - 8
            x: -grow
            y: 6 - grow
            width: flying.width + 2 * grow
            height: flying.height + 2 * grow
            radius: 8 + Math.max(0, grow)
            color: "black"
            opacity: 0.35 / 4
        }
    }
    // Decoded at one size for the whole flight, so shrinking loads nothing.
    FolderCoverMosaic {
        width: flying.width
        height: flying.height
        size: 160
        radius: 8
        previewUrls: flying.ghost.coverUrls
        httpBase: flying.httpBase
    }
}
