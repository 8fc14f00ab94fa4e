import QtQuick
import Korvanta.Ui

// Pulses its content on the beat: a scale and a soft glow, both following
// the driver's pulse. The glow is drawn as rings of falling opacity, so the
// software renderer shows it as well.
Item {
    id: root

    // Beats per minute; 0 when the tempo is not known.
    property real bpm: 0
    property bool active: false
    property real largestScale: 1.035
    property color glowColor: Theme.primary
    property real radius: 12
    readonly property real pulse: driver.pulse

    default property alias content: holder.data

    BeatPulseDriver {
        id: driver
        objectName: "beatPulseDriver"
        bpm: root.bpm
        // A hidden pulse still changed its rings and asked the window for
        // frames; it rests until it shows again.
        active: root.active && root.visible
    }

    Repeater {
        model: 4
        Rectangle {
            readonly property real reach: (6 + 14 * root.pulse) * (index + 1) / 4
            x: holder.x - reach
            y: holder.y - reach
            width: root.width + 2 * reach
            height: root.height + 2 * reach
            radius: root.radius + reach
            color: "transparent"
            border.width: Math.max(1, reach / 2)
            border.color: root.glowColor
            opacity: 0.22 * root.pulse * (1 - index / 4) / 2
            visible: root.pulse > 0
            scale: holder.scale
        }
    }

    Item {
        id: holder
        objectName: "beatPulseContent"
        anchors.fill: parent
        scale: 1 + (root.largestScale - 1) * root.pulse
        smooth: true
    }
}
