import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// A folder's or a track's row of the library's body (`kind` "folder" or
// "track"): its handle, cover, title and lines, and its actions button.
LibraryBodyRow {
    id: row

    // The actions button was pressed, after the controller prepared the menu.
    // `button`: the menu button that asked, for the menu to open under it.
    signal menuRequested(Item button)
    // An in-library drag of the row's item, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    required property var itemId
    required property var title
    required property var coverUrl
    required property bool selected
    required property var source
    required property var covers
    // A folder kept in sync with Spotify: its status line; whether it tells
    // of a fault.
    required property string syncStatus
    required property bool syncFault
    // The lines under its title and their tones ("plain", "accent",
    // "fault"); an empty line is not drawn.
    required property string statusLine
    required property string statusTone
    required property string detailLine
    required property string detailTone
    // While a reorder drag runs: how far this row slides to open its gap,
    // in rows.
    required property var dragShift

    readonly property bool isFolder: kind === "folder"
    // Drawn under the pointer while its own item is dragged: shown in full
    // where the list's row leaves its place empty, and hovered by nothing.
    property bool lifted: false

    function lineColor(tone) {
        return tone === "fault" ? Theme.error : tone === "accent" ? Theme.accent : Theme.onSurfaceVariant
    }

    // The place a reorder's gap slides by.
    implicitHeight: controller.layout.rowHeight
    transform: Translate {
        y: typeof row.dragShift === "number" ? row.dragShift * row.implicitHeight : 0
        // Only while dragging: the release's new order lands without a slide.
        Behavior on y {
            enabled: row.controller.drag.active
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    // A track's row pops each time its tap adds it.
    PopScale {
        id: rowPop
        anchors.fill: parent
        peakScale: 1.03
        Rectangle {
            id: itemRow
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            radius: 8
            readonly property bool armed: row.isFolder && row.controller.drag.armedFolderId === row.itemId
            // A selected row stands out in the accent's tint and edge, apart
            // from a merely hovered one.
            readonly property bool marked: !row.isFolder && row.selected
            color: armed ? Qt.alpha(Theme.primaryContainer, 0.6)
                         : marked ? Qt.alpha(Theme.accent, hover.hovered ? 0.2 : 0.14)
                         : hover.hovered ? Theme.surfaceContainerLow : "transparent"
            border.width: armed ? 2 : marked ? 1 : 0
            border.color: armed ? Theme.accent : Qt.alpha(Theme.accent, 0.6)
            objectName: "itemRow"
            // The dragged row leaves its place empty: the gap.
            opacity: !row.lifted && row.controller.drag.payloadId !== ""
                     && row.controller.drag.payloadId === row.itemId ? 0 : 1
            Behavior on color { ColorAnimation { duration: 120 } }

            LibraryDropZone {
                anchors.fill: parent
                drag: row.controller.drag
                kind: "folder"
                folderId: row.isFolder && !row.pooled ? (row.itemId ?? "") : ""
            }

            HoverHandler { id: hover; enabled: !row.lifted }
            function activate() {
                if (row.isFolder) {
                    row.controller.navigation.openFolder(row.itemId)
                    return
                }
                // Pops only when the add went out.
                if (row.controller.tapTrack(row.itemId))
                    rowPop.trigger()
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: itemRow.activate()
            }
            // The keyboard opens or queues the row as a tap does.
            activeFocusOnTab: !row.pooled && !row.lifted
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                itemRow.activate()
                event.accepted = true
            }
            onActiveFocusChanged: if (activeFocus) row.bringIntoView()
            FocusRing {
                objectName: "rowFocusRing"
                visible: itemRow.activeFocus
                anchors.margins: 0
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 0
                Icon {
                    objectName: "dragHandle"
                    Layout.margins: 8
                    HoverHandler { id: rowHandleHover; enabled: !row.lifted }
                    ToolTip.visible: rowHandleHover.hovered && !row.controller.selection.active
                    ToolTip.delay: Theme.tooltipDelayMs
                    ToolTip.text: "Drag to reorder"
                    LibraryItemDrag {
                        controller: row.controller
                        folder: row.isFolder
                        itemId: row.itemId ?? ""
                        title: row.title ?? ""
                        onStarted: (folder, id, title, scenePos) => row.dragStarted(folder, id, title, scenePos)
                        onMoved: scenePos => row.dragMoved(scenePos)
                        onReleased: scenePos => row.dragReleased(scenePos)
                    }
                    glyph: !row.isFolder && row.controller.trackSelectionMarkShown
                           ? (row.selected ? "\ue86c" : "\ue836") : "\ue945"
                    size: 18
                    color: !row.isFolder && row.controller.trackSelectionMarkShown && row.selected
                           ? Theme.accent : Theme.onSurfaceVariant
                    opacity: row.controller.selection.active ? 1 : (hover.hovered ? 0.95 : 0.55)
                }
                Item {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    CoverImage {
                        visible: !row.isFolder
                        anchors.fill: parent
                        size: 40
                        radius: 6
                        coverUrl: !row.isFolder ? (row.coverUrl ?? "") : ""
                        httpBase: row.httpBase
                        title: !row.isFolder ? (row.title ?? "") : ""
                    }
                    FolderCoverMosaic {
                        objectName: "folderMosaic"
                        visible: row.isFolder
                        anchors.fill: parent
                        size: 40
                        radius: 6
                        previewUrls: row.isFolder ? row.covers : []
                        httpBase: row.httpBase
                    }
                    SyncedBadge {
                        objectName: "syncedBadge"
                        visible: row.isFolder && row.syncStatus !== ""
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -3
                        anchors.bottomMargin: -3
                    }
                    // Where the track comes from, on the cover's corner; an
                    // upload is the default and goes unmarked.
                    SourceMark {
                        objectName: "sourceDot"
                        visible: !row.isFolder && row.source !== "upload"
                        x: parent.width - 7
                        y: parent.height - 7
                        width: 10
                        height: 10
                        dot: true
                        ringColor: Theme.surface
                        source: !row.isFolder ? (row.source ?? "") : ""
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    spacing: 2
                    // A row of another kind, parked or shown, holds a space
                    // where a title or a line would be: an empty text would
                    // watch the viewport (see above).
                    AppText {
                        objectName: "rowTitle"
                        Layout.fillWidth: true
                        text: row.title || " "
                        font.pixelSize: Theme.titleSmall
                        font.weight: Font.DemiBold
                        font.letterSpacing: -0.1
                    }
                    AppText {
                        objectName: "syncStatus"
                        Layout.fillWidth: true
                        visible: row.statusLine !== ""
                        text: row.statusLine || " "
                        font.pixelSize: Theme.bodySmall
                        color: row.lineColor(row.statusTone)
                    }
                    AppText {
                        Layout.fillWidth: true
                        visible: row.detailLine !== ""
                        text: row.detailLine || " "
                        font.pixelSize: Theme.bodySmall
                        color: row.lineColor(row.detailTone)
                    }
                }
                // In a room a tap adds the track: the mark says so. It has no
                // action of its own; a tap on it is a tap on the row.
                Icon {
                    objectName: "playlistMark"
                    visible: !row.isFolder && row.controller.trackPlaylistMarkShown
                    Layout.leftMargin: 8
                    glyph: "\ue03b"
                    size: 20
                    color: Theme.accent
                    opacity: hover.hovered ? 0.95 : 0.55
                }
                AppIconButton {
                    objectName: "actions-" + row.itemId
                    visible: row.isFolder ? row.controller.folderActionsOffered
                                          : row.controller.trackActionsOffered
                    glyph: "\ue5d4"
                    size: 18
                    tooltip: row.isFolder ? "Folder actions" : "Track actions"
                    opacity: hover.hovered ? 0.95 : 0.55
                    // Reached by Shift+Tab from the row below, or after the
                    // wheel scrolled its row away.
                    onActiveFocusChanged: if (activeFocus) row.bringIntoView()
                    onClicked: {
                        if (!row.isFolder) {
                            row.controller.prepareTrackMenu(row.itemId)
                        } else {
                            // Where a queued folder's cover sets off from.
                            const at = itemRow.mapToItem(null, 0, 0)
                            row.controller.flights.setOrigin(row.itemId, Qt.rect(at.x, at.y, itemRow.width, itemRow.height))
                            row.controller.prepareFolderMenu(row.itemId)
                        }
                        row.menuRequested(this)
                    }
                }
            }
        }
    }
}
