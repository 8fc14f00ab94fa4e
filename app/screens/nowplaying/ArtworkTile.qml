import QtQuick
import Korvanta.Ui
import Korvanta.NowPlaying

// The cover spot: the kit's cover (the title's monogram until a picture is
// there), pulsing on the beat while playing.
BeatPulse {
    id: art
    required property NowPlayingViewModel vm
    property real size: 56
    // Layouts place an item by its implicit size: without one the tile
    // was laid out as a point and drawn over its neighbours.
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    bpm: vm.bpm
    active: vm.playing && vm.bpm > 0
    largestScale: size >= 100 ? 1.035 : 1.03
    CoverImage {
        objectName: "nowPlayingCover"
        size: art.size
        radius: art.radius
        coverUrl: art.vm.coverUrl
        title: art.vm.title
    }
}
