import QtQuick
import Korvanta.Ui

// The gallery's "artwork" page: covers at the queue's and the sheet's sizes
// (loaded from `httpBase`, the test server's address, when given), their
// monograms, the ambient tint of the first cover and a waveform strip.
Item {
    id: page

    property string httpBase: ""
    property var peaks: {
        const out = []
        for (let i = 0; i < 240; ++i) out.push(0.15 + 0.85 * Math.abs(Math.sin(i / 9) * Math.cos(i / 23)))
        return out
    }
    property real progress: 0.35

    implicitWidth: 420
    implicitHeight: 300

    AmbientTint {
        id: tint
        coverUrl: "/api/blobs/blocks/cover"
        httpBase: page.httpBase
    }

    Rectangle {
        anchors.fill: parent
        color: tint.hasTint ? Qt.tint(Theme.surface, Qt.rgba(tint.tint.r, tint.tint.g, tint.tint.b, 0.3))
                            : Theme.surface
    }

    Column {
        x: 16
        y: 16
        spacing: 16

        Row {
            spacing: 12
            CoverImage { coverUrl: "/api/blobs/blocks/cover"; httpBase: page.httpBase; title: "Cha cha"; size: 40 }
            CoverImage { coverUrl: "/api/blobs/photo/cover"; httpBase: page.httpBase; title: "Sunset"; size: 40 }
            CoverImage { coverUrl: "/api/blobs/photo/cover"; httpBase: page.httpBase; title: "Sunset"; size: 56; radius: 8 }
            CoverImage { coverUrl: "/api/blobs/missing/cover"; httpBase: page.httpBase; title: "Moon River Waltz"; size: 56; radius: 8 }
            CoverImage { coverUrl: ""; title: "tango"; size: 56; radius: 8 }
            CoverImage { coverUrl: ""; title: ""; size: 40 }
        }

        Row {
            spacing: 12
            FolderCoverMosaic { httpBase: page.httpBase; size: 56; previewUrls: ["/api/blobs/photo/cover"] }
            FolderCoverMosaic { httpBase: page.httpBase; size: 56; previewUrls: ["/api/blobs/photo/cover", "/api/blobs/blocks/cover"] }
            FolderCoverMosaic { httpBase: page.httpBase; size: 56; previewUrls: ["/api/blobs/blocks/cover", "/api/blobs/photo/cover", "/api/blobs/missing/cover"] }
            FolderCoverMosaic { httpBase: page.httpBase; size: 56; previewUrls: ["/api/blobs/photo/cover", "/api/blobs/blocks/cover", "/api/blobs/blocks/cover", "/api/blobs/photo/cover", "/api/blobs/blocks/cover"] }
            FolderCoverMosaic { httpBase: page.httpBase; size: 56; previewUrls: [] }
        }

        WaveformScrub {
            objectName: "artworkPageScrub"
            width: 388
            height: 40
            peaks: page.peaks
            progress: page.progress
            playedColor: Theme.primary
            otherColor: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.28)
            onScrubbed: (fraction) => { page.progress = fraction }
            onSeekRequested: (fraction) => { page.progress = fraction }
        }

        WaveformScrub {
            width: 388
            height: 40
            peaks: page.peaks
            progress: page.progress
            interactive: false
            playedColor: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.5)
            otherColor: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.28)
        }
    }
}
