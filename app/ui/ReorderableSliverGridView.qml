import QtQuick
import Korvanta.Ui

// A grid of tiles reordered by dragging a handle inside a tile
// (DeferrableDragStartListener with reorderView set to this grid). Tiles of
// tileWidth × tileHeight with `spacing` between them fill
// max(1, ⌊(width + spacing) / (tileWidth + spacing)⌋) columns; the tiles
// between the lifted tile's slot and the drop slot slide one slot toward the
// empty one, the view scrolls at its top and bottom edges, and every release
// reports reorder(from, to), also when nothing moved. The decisions are
// ReorderGridController's.
//
// tileDelegate sees `index`, `model`, `modelData` and `reorderView` (this
// grid; null in the lifted copy); dragDelegate, when set, draws the lifted
// tile instead.
Item {
    id: root

    property alias model: grid.model
    property Component tileDelegate
    property Component dragDelegate: tileDelegate
    property real tileWidth: 120
    property real tileHeight: 120
    property real spacing: 8
    property var reorderGapDeferred: null
    readonly property alias view: grid
    readonly property alias controller: ctl

    signal reorder(int from, int to)

    clip: true

    ReorderGridController {
        id: ctl
        viewWidth: root.width
        tileWidth: root.tileWidth
        tileHeight: root.tileHeight
        spacing: root.spacing
        reorderGapDeferred: root.reorderGapDeferred
        onReordered: (from, to) => root.reorder(from, to)
        onDragChanged: {
            if (!dragging) return
            const cell = grid.itemAtIndex(dragIndex)
            proxy.tileModel = cell ? cell.model : null
            proxy.tileIndex = dragIndex
        }
    }

    GridView {
        id: grid
        // Each cell carries the spacing after its tile; the view is exactly
        // as wide as the columns the layout allows, so the last column's
        // spacing may reach past the edge instead of costing a column.
        width: ctl.columns * cellWidth
        height: root.height
        cellWidth: root.tileWidth + root.spacing
        cellHeight: root.tileHeight + root.spacing
        interactive: !ctl.dragging
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: cell

            required property int index
            required property var model
            property int registeredIndex: -1

            width: grid.cellWidth
            height: grid.cellHeight

            function register() {
                if (registeredIndex >= 0) ctl.unregisterCell(registeredIndex, tile)
                registeredIndex = index
                ctl.registerCell(index, tile)
            }
            onIndexChanged: register()
            Component.onCompleted: register()
            Component.onDestruction: ctl.unregisterCell(registeredIndex, tile)

            Item {
                id: tile
                readonly property point slide: { ctl.offsetsRevision; return ctl.offsetFor(cell.index) }
                width: root.tileWidth
                height: root.tileHeight
                x: slide.x
                y: slide.y
                // The lifted tile's slot stays open.
                opacity: ctl.dragging && ctl.dragIndex === cell.index ? 0 : 1
                Behavior on x {
                    enabled: ctl.dragging
                    NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
                }
                Behavior on y {
                    enabled: ctl.dragging
                    NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
                }

                Loader {
                    anchors.fill: parent
                    property int index: cell.index
                    property var model: cell.model
                    property var modelData: cell.model ? cell.model.modelData : undefined
                    property var reorderView: root
                    sourceComponent: root.tileDelegate
                }
            }
        }
    }

    // The lifted tile, above the grid.
    Item {
        id: proxy

        property var tileModel: null
        property int tileIndex: -1
        readonly property point at: root.mapFromItem(null, ctl.proxyX, ctl.proxyY)

        visible: ctl.dragging
        z: 10
        x: at.x
        y: at.y
        width: root.tileWidth
        height: root.tileHeight

        Loader {
            anchors.fill: parent
            active: ctl.dragging
            property int index: proxy.tileIndex
            property var model: proxy.tileModel
            property var modelData: proxy.tileModel ? proxy.tileModel.modelData : undefined
            property var reorderView: null
            sourceComponent: root.dragDelegate
        }
    }

    // One step every 14 ms while the lifted tile passes the top or bottom.
    Timer {
        interval: 14
        repeat: true
        running: ctl.dragging
        onTriggered: {
            const top = grid.mapToItem(null, 0, 0).y
            const maxOffset = grid.originY + Math.max(0, grid.contentHeight - grid.height)
            const next = ctl.autoScrollStep(top, top + grid.height, grid.contentY, grid.originY, maxOffset)
            if (!isNaN(next)) grid.contentY = next
        }
    }
}
