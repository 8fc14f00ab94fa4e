import QtQuick
import QtQuick.Shapes

// A rounded tile whose colour runs from the top-left corner to the
// bottom-right one: the hue, then thirty degrees on and a little darker.
// A rectangle's own gradient only runs along one axis, so the tile is a
// path of its own.
Shape {
    id: tile

    property int hue: 0
    property real radius: 6

    readonly property color startColour: Qt.hsla(hue / 360, 0.55, 0.55, 1)
    readonly property color endColour: Qt.hsla(((hue + 30) % 360) / 360, 0.55, 0.45, 1)

    implicitWidth: 36
    implicitHeight: 36
    antialiasing: true

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: tile.width
            y2: tile.height
            GradientStop { position: 0; color: tile.startColour }
            GradientStop { position: 1; color: tile.endColour }
        }
        startX: tile.radius
        startY: 0
        PathLine { x: tile.width - tile.radius; y: 0 }
        PathArc { x: tile.width; y: tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.width; y: tile.height - tile.radius }
        PathArc { x: tile.width - tile.radius; y: tile.height; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.radius; y: tile.height }
        PathArc { x: 0; y: tile.height - tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: 0; y: tile.radius }
        PathArc { x: tile.radius; y: 0; radiusX: tile.radius; radiusY: tile.radius }
    }
}
