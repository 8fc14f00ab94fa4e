import QtQuick
import Korvanta.Ui

// A folder's picture: up to four of its preview covers in one rounded
// square, or a glass panel with a folder icon when it has none. Every cell
// is decoded at the size of the whole mosaic, so it shares the covers
// shown at that size elsewhere; a cell shows a plain tile while it loads
// and when it fails.
Item {
    id: mosaic

    property var previewUrls: []
    property string httpBase: ""
    property real size: 56
    property real radius: 8

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "folderEmptyPanel"
        anchors.fill: parent
        visible: mosaic.previewUrls.length === 0
        radius: mosaic.radius
        clip: true
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.surfaceContainerHigh }
            GradientStop { position: 1; color: Theme.surfaceContainer }
        }
        Icon {
            anchors.centerIn: parent
            glyph: "\ue2c7" // folder
            size: 32
            color: Theme.onSurfaceVariant
            opacity: 0.55
        }
    }

    Repeater {
        model: Artwork.mosaicCells(mosaic.previewUrls)
        delegate: Item {
            required property var modelData
            required property int index
            objectName: "mosaicCell" + index
            x: modelData.x * mosaic.width
            y: modelData.y * mosaic.height
            width: modelData.width * mosaic.width
            height: modelData.height * mosaic.height
            Rectangle {
                anchors.fill: parent
                visible: !cell.hasPicture
                radius: modelData.width === 1 && modelData.height === 1 ? mosaic.radius : 0
                color: Theme.surfaceContainerHigh
            }
            CoverPicture {
                id: cell
                anchors.fill: parent
                coverUrl: modelData.url
                httpBase: mosaic.httpBase
                edge: mosaic.size
                radius: mosaic.radius
                frame: Qt.rect(-parent.x, -parent.y, mosaic.width, mosaic.height)
            }
        }
    }
}
