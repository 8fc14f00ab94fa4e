import QtQuick
import Korvanta.Ui

// The gap a list opens where dragged files would land: up to three preview
// rows and a "+n more" line. Dimmed, it stands in for the rows while the
// dropped files upload.
Item {
    id: gap

    property bool shown: false
    // Hover items, as OsDropHover.captureHoverItems() gives them.
    property var items: []
    property bool dimmed: false

    readonly property var previewItems: OsDropHover.previewItems(items)

    implicitHeight: shown && content.item ? content.item.implicitHeight : 0
    height: implicitHeight
    clip: true
    // Closed, the gap is hidden and not just clipped to nothing: its
    // placeholder bars would breathe on unseen, and every queue row holds a
    // closed gap, so the window would draw every frame.
    visible: shown || height > 0
    Behavior on height { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

    // Made while the gap is open or closing, not in every row that holds a
    // closed one: the rows are built faster, and nothing hidden is updated
    // when the theme's colours change.
    Loader {
        id: content
        width: gap.width
        active: gap.shown || gap.height > 0
        sourceComponent: Column {
            id: column
            opacity: gap.dimmed ? 0.55 : 1
            Behavior on opacity { NumberAnimation { duration: 220 } }

            Repeater {
                model: gap.previewItems.slice(0, 3)
                OsDropItemRow {
                    required property var modelData
                    width: column.width
                    item: modelData
                }
            }
            AppText {
                objectName: "moreLine"
                visible: text !== ""
                leftPadding: 34 + 8 + 40 + 12
                topPadding: 2
                bottomPadding: 4
                text: OsDropHover.moreLine(gap.previewItems.length, 3)
                font.pixelSize: Theme.labelSmall
                color: Theme.onSurfaceVariant
            }
        }
    }
}
