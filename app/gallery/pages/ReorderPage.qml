import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A reorderable list of dances: drag a row by its handle, or focus a row
// and press Alt+Up/Down/Home/End, or open its menu with a right click.
Rectangle {
    id: page
    color: Theme.surface

    property bool ready: !gallery.shooting

    ListModel {
        id: dances
        Component.onCompleted: {
            const names = ["Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep", "Samba",
                           "Cha Cha", "Rumba", "Paso Doble", "Jive", "Salsa", "Bachata"]
            for (let i = 0; i < names.length; ++i) append({name: names[i], bpm: 28 + (i * 7) % 32})
        }
    }

    AppText {
        x: 24; y: 20
        text: "Reorderable list"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }
    AppText {
        id: status
        x: 24; y: 52
        text: "Drag the handle, or Alt+arrows on a focused row."
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    DeferrableReorderableList {
        id: list
        x: 24; y: 80
        width: 420
        height: page.height - 100
        model: dances
        onReorder: (from, to) => {
            dances.move(from, to, 1)
            status.text = "Moved row " + from + " to " + to
        }
        rowDelegate: Rectangle {
            implicitHeight: 52
            color: Theme.surfaceContainer
            border.color: Theme.outlineVariant
            radius: 6
            DeferrableDragStartListener {
                id: handle
                width: 44
                height: parent.height
                reorderTarget: reorderView
                rowIndex: index
                Icon {
                    anchors.centerIn: parent
                    glyph: "\ue945"  // drag indicator
                    size: 22
                    color: Theme.onSurfaceVariant
                }
            }
            AppText {
                x: 48
                anchors.verticalCenter: parent.verticalCenter
                text: model ? model.name : ""
                font.pixelSize: Theme.bodyLarge
                color: Theme.onSurface
            }
            Text {
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: model ? model.bpm + " bpm" : ""
                font.family: Theme.monoFontFamily
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
    }

    // The scene of the screenshot: row 2 lifted and carried past row 4's
    // middle, the rows between slid up into its slot.
    Timer {
        interval: 100
        running: gallery.shooting
        onTriggered: {
            const row = list.view.itemAtIndex(2)
            const from = row.mapToItem(null, 20, 20)
            list.controller.press(2, from.x, from.y)
            for (let i = 1; i <= 10; ++i) list.controller.move(from.x, from.y + 8 * i)
            status.text = "Mid-drag: row 2 would land at " + list.controller.insertIndex
            page.ready = true
        }
    }
}
