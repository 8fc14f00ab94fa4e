import QtQuick
import Korvanta.Ui

// The cover spot: the kit's cover (the title's monogram until a picture is
// there), pulsing on the beat while playing.
BeatPulse {
    id: art
    property var vm
    property real size: 56
    // Layouts place an item by its implicit size: without one the tile
    // was laid out as a point and drawn over its neighbours.
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    bpm: vm ? vm.bpm : 0
    active: vm ? vm.playing && vm.bpm > 0 : false
    largestScale: size >= 100 ? 1.035 : 1.03
    CoverImage {
        objectName: "nowPlayingCover"
        size: art.size
        radius: art.radius
        coverUrl: art.vm ? art.vm.coverUrl : ""
        title: art.vm ? art.vm.title : ""
    }
}
