import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A reorderable tile grid. Shown mid-drag: tile 1 is lifted over tile 6 and
// the tiles between have slid toward its slot. Drag a tile by hand to move
// it; every release reports the move.
Rectangle {
    id: page
    color: Theme.surface

    property bool ready: false

    ListModel {
        id: folders
        Component.onCompleted: {
            const names = ["Standard", "Latin", "Warm-up", "Medal tests", "Showcase", "Kids",
                           "Practice A", "Practice B", "Finals", "Socials", "New uploads", "Archive",
                           "Smooth", "Rhythm", "Country", "Swing"]
            for (let i = 0; i < names.length; ++i) append({name: names[i], count: 3 + (i * 5) % 17})
        }
    }

    AppText {
        x: 24; y: 20
        text: "Reorderable grid"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }
    AppText {
        id: status
        x: 24; y: 52
        text: "Drag a tile by its handle."
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    ReorderableSliverGridView {
        id: grid
        x: 24; y: 80
        width: Math.min(page.width - 48, 4 * 140 + 3 * 8)
        height: page.height - 100
        tileWidth: 140
        tileHeight: 120
        model: folders
        onReorder: (from, to) => {
            if (from !== to) folders.move(from, to, 1)
            status.text = "Moved tile " + from + " to " + to
        }
        tileDelegate: Rectangle {
            radius: 10
            color: reorderView ? Theme.surfaceContainerHigh : Theme.primaryContainer
            border.color: reorderView ? Theme.outlineVariant : Theme.primary
            border.width: reorderView ? 1 : 2
            Icon {
                x: 12; y: 12
                glyph: "\ue2c7"  // folder
                size: 30
                color: Theme.onSurfaceVariant
            }
            Column {
                x: 12
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                AppText {
                    text: model ? model.name : ""
                    font.pixelSize: Theme.bodyMedium
                    color: Theme.onSurface
                }
                AppText {
                    text: model ? model.count + " songs" : ""
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            DeferrableDragStartListener {
                anchors.right: parent.right
                anchors.top: parent.top
                width: 40; height: 40
                reorderTarget: reorderView
                rowIndex: index
                Icon {
                    anchors.centerIn: parent
                    glyph: "\ue945"
                    size: 20
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    // The scene of the screenshot: lift tile 1 and carry it over tile 6.
    Timer {
        interval: 100
        running: gallery.shooting
        onTriggered: {
            const tile1 = grid.view.itemAtIndex(1)
            const tile6 = grid.view.itemAtIndex(6)
            const from = tile1.mapToItem(null, 70, 60)
            const to = tile6.mapToItem(null, 80, 70)
            grid.controller.press(1, from.x, from.y)
            for (let i = 1; i <= 10; ++i) {
                grid.controller.move(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
            }
            status.text = "Mid-drag: tile 1 over tile " + grid.controller.dropIndex
            page.ready = true
        }
    }
    Component.onCompleted: if (!gallery.shooting) ready = true
}
