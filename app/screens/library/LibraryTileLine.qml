import QtQuick
import Korvanta.Ui
import Korvanta.Library

// A line of folder or track tiles in the library's body (`kind`
// "folderLine" or "trackLine").
LibraryBodyRow {
    id: row

    // The actions button of a tile was pressed, after the controller
    // prepared the menu. `button`: the menu button that asked.
    signal menuRequested(Item button)
    // An in-library drag of a tile's item, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    required property var items
    // While a reorder drag runs: how far each tile slides to open its gap,
    // in cells.
    required property var dragShift

    implicitHeight: controller.layout.tileRowPitch

    Row {
        x: 8
        spacing: 8
        // One slot per column, kept while the line is reused for other
        // tiles: scrolling rebinds the slots instead of building new ones.
        Repeater {
            id: tiles
            model: row.controller.layout.columns
            delegate: LibraryTile {
                id: slot
                required property int index
                controller: row.controller
                httpBase: row.httpBase
                isFolder: row.kind === "folderLine"
                item: row.items && index < row.items.length ? row.items[index] : null
                pooled: row.pooled
                scrolling: row.bodyList !== null && row.bodyList.moving
                onActiveFocusChanged: if (activeFocus) row.bringIntoView()
                onActionsFocused: row.bringIntoView()
                // Where the reorder's gap slides the tile: its cell counted
                // along the grid, the line's first being 0.
                readonly property int cellTo: index + (typeof row.dragShift === "object" && row.dragShift !== null
                                                       && index < row.dragShift.length ? row.dragShift[index] : 0)
                readonly property int lineColumns: Math.max(1, row.controller.layout.columns)
                transform: Translate {
                    x: ((slot.cellTo % slot.lineColumns + slot.lineColumns) % slot.lineColumns - slot.index)
                       * row.controller.layout.tileColumnPitch
                    y: Math.floor(slot.cellTo / slot.lineColumns) * row.height
                    Behavior on x {
                        enabled: row.controller.drag.active
                        NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                    Behavior on y {
                        enabled: row.controller.drag.active
                        NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                }
                onMenuRequested: button => row.menuRequested(button)
                onDragStarted: (folder, id, title, scenePos) => row.dragStarted(folder, id, title, scenePos)
                onDragMoved: scenePos => row.dragMoved(scenePos)
                onDragReleased: scenePos => row.dragReleased(scenePos)
            }
        }
    }
}
