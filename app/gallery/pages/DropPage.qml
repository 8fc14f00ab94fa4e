import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Files from the file manager: drag some onto the list area to see the
// insertion gap preview them; on drop the paths are listed. The fixture
// gaps and tiles beside it show the other states.
Rectangle {
    id: page
    color: Theme.surface

    property var hoverItems: []
    property bool hovering: false
    property var droppedPaths: []

    readonly property var fixtureItems: [
        {isDir: true, name: "Latin"},
        {isDir: false, name: "01 - Cha Cha"},
        {isDir: false, name: "02 - Rumba"},
        {isDir: false, name: "03 - Samba"},
        {isDir: false, name: "04 - Jive"}
    ]

    AppText {
        x: 24; y: 20
        text: "Drop files from the desktop"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }

    Rectangle {
        id: area
        x: 24; y: 64
        width: 420
        height: page.height - 88
        radius: 8
        color: page.hovering ? Theme.surfaceContainerLow : Theme.surfaceContainerLowest
        border.color: page.hovering ? Theme.primary : Theme.outlineVariant

        DropTarget {
            anchors.fill: parent
            onDragEntered: { page.hoverItems = OsDropHover.captureHoverItems(); page.hovering = true }
            onDragExited: page.hovering = false
            onDropped: (paths) => page.droppedPaths = paths
        }

        Column {
            x: 8; y: 8
            width: parent.width - 16
            spacing: 4
            Repeater {
                model: ["Waltz", "Tango"]
                Rectangle {
                    required property string modelData
                    width: parent.width; height: 44; radius: 6
                    color: Theme.surfaceContainer
                    AppText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: modelData; color: Theme.onSurface }
                }
            }
            // Live: what is being dragged over the area right now.
            OsDropInsertGap {
                width: parent.width
                shown: page.hovering
                items: page.hoverItems
            }
            // Fixture: five items hovering, and the same gap dimmed while
            // they upload.
            OsDropInsertGap {
                width: parent.width
                shown: !page.hovering
                items: page.fixtureItems
            }
            Rectangle {
                width: parent.width; height: 44; radius: 6
                color: Theme.surfaceContainer
                AppText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Foxtrot"; color: Theme.onSurface }
            }
            AppText {
                visible: page.droppedPaths.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: "Dropped: " + page.droppedPaths.join(", ")
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.bodySmall
            }
        }
    }

    Column {
        x: 468; y: 64
        spacing: 16
        AppText { text: "Uploading (dimmed)"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.labelMedium }
        OsDropInsertGap {
            width: 420
            shown: true
            dimmed: true
            items: page.fixtureItems.slice(1, 3)
        }
        AppText { text: "Nothing known yet"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.labelMedium }
        OsDropInsertGap { width: 420; shown: true }
        Row {
            spacing: 16
            OsDropTileSkeleton { size: 120; items: page.fixtureItems }
            OsDropTileSkeleton { size: 120; items: [{isDir: false, name: "07 - Waltz"}] }
            OsDropTileSkeleton { size: 120; dimmed: true }
        }
    }
}
