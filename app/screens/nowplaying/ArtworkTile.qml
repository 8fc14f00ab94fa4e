import QtQuick
import Korvanta.Ui
import Korvanta.NowPlaying

// The cover spot: the kit's cover (the title's monogram until a picture is
// there), pulsing on the beat while playing. `row` is the player or a track
// row's switch.
BeatPulse {
    id: art
    required property var row
    property real size: 56
    // Layouts place an item by its implicit size: without one the tile
    // was laid out as a point and drawn over its neighbours.
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    ArtworkPulse {
        id: pulse
        size: art.size
    }
    bpm: row.bpm
    active: row.pulsing
    largestScale: pulse.largestScale
    CoverImage {
        objectName: "nowPlayingCover"
        size: art.size
        radius: art.radius
        coverUrl: art.row.coverUrl
        title: art.row.title
    }
}
