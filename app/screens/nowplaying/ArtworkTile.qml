import QtQuick
import Korvanta.Ui

// The cover spot. Cover images come from the kit's CoverImage once it is
// there; until then a plain tile with the music-note monogram, pulsing on
// the beat while playing.
BeatPulse {
    id: art
    property var vm
    property real size: 56
    width: size
    height: size
    bpm: vm ? vm.bpm : 0
    active: vm ? vm.playing && vm.bpm > 0 : false
    largestScale: size >= 100 ? 1.035 : 1.03
    Rectangle {
        width: art.size; height: art.size
        radius: art.radius
        color: Theme.surfaceContainerHighest
        NpIcon { anchors.centerIn: parent; glyph: "\ue405"; size: art.size * 0.45; color: Theme.onSurfaceVariant }
    }
}
