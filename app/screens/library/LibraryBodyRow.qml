import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// One row of the library's body, by its kind: the error banner, the empty
// state, a section header, a folder or a track row, or the space at the end.
// A focus scope: whether the keyboard's focus is in the row, on any of its
// parts, is the row's own `focus`.
FocusScope {
    id: row

    required property LibraryScreenController controller
    property string httpBase: ""

    // The actions button was pressed, after the controller prepared the menu.
    // `button`: the menu button that asked, for the menu to open under it.
    signal menuRequested(Item button)
    // An in-library drag of a row's or a tile's item, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    required property string kind
    required property string rowKey
    required property string text
    required property var itemId
    required property var title
    required property var subtitle
    required property var coverUrl
    required property bool selected
    required property var targetLine
    required property var source
    required property var items
    required property var covers
    // A folder kept in sync with Spotify: its status line; whether it tells
    // of a fault.
    required property string syncStatus
    required property bool syncFault
    // A folder's or a track's row: the lines under its title and their
    // tones ("plain", "accent", "fault"); an empty line is not drawn.
    required property string statusLine
    required property string statusTone
    required property string detailLine
    required property string detailTone
    // The empty state's buttons.
    required property bool uploadOffered
    required property bool importOffered
    // A drop gap's {items, dimmed}.
    required property var phantom
    required property var itemIndex
    // While a reorder drag runs: how far this row slides to open its gap,
    // in rows; on a line of tiles, in cells per tile.
    required property var dragShift

    // Kept by the list for reuse, out of sight, under its last row's name.
    property bool pooled: false
    // A kept row is only culled, not hidden: the buttons and chips inside it
    // would stay in the Tab chain, invisible stops before the rows shown.
    enabled: !pooled
    // Drawn under the pointer while its own item is dragged: shown in full
    // where the list's row leaves its place empty, and hovered by nothing.
    property bool lifted: false
    // The keyboard's focus came to this row (or a tile of it): the list
    // scrolls as far as it must to show the whole row.
    readonly property Flickable bodyList: ListView.view
    // A row's worth of the list either side shows too: the list builds only
    // what shows at once, and Tab or Shift+Tab would pass over a row not yet
    // built to the next one that is.
    function bringIntoView() {
        if (!row.bodyList || row.pooled) return
        // A press that gives a button the focus finds its row in sight:
        // scrolling then would move the button from under the pointer before
        // the release, and its click would be lost.
        const focused = row.Window.activeFocusItem
        if (focused && focused.focusReason === Qt.MouseFocusReason) return
        const shown = row.bodyList.height
        const around = Math.min(row.height, Math.max(0, (shown - row.height) / 2))
        const least = row.bodyList.originY
        const most = Math.max(least, least + row.bodyList.contentHeight - shown)
        const wanted = Math.max(Math.min(row.bodyList.contentY, row.y - around), row.y + row.height + around - shown)
        row.bodyList.contentY = Math.max(least, Math.min(wanted, most))
    }
    // Where the keyboard goes in this row for the item at `column`: the
    // folder's or track's row, or the tile in that column; none else.
    function keyboardStop(column) {
        if (row.pooled) return null
        if (row.kind === "folder" || row.kind === "track") return itemRow
        if (row.kind !== "folderLine" && row.kind !== "trackLine") return null
        const tile = tiles.itemAt(column)
        return tile && tile.visible ? tile : null
    }
    function lineColor(tone) {
        return tone === "fault" ? Theme.error : tone === "accent" ? Theme.accent : Theme.onSurfaceVariant
    }
    ListView.onPooled: {
        // A row let go while it holds the focus (its item deleted, moved
        // away, or the folder left) gives it up to the list: kept, it would
        // come back with the row's reuse at another place, and the list
        // would scroll there. Before the row's parts stop taking Tab: Qt
        // refuses that of the item holding the focus.
        if (row.focus) row.focus = false
        pooled = true
    }
    ListView.onReused: {
        pooled = false
        if (row.bodyList && row.bodyList.keepTabOrderLater) row.bodyList.keepTabOrderLater()
    }
    Component.onCompleted: if (row.bodyList && row.bodyList.keepTabOrderLater) row.bodyList.keepTabOrderLater()

    objectName: rowKey
    // A folder's or a track's row: the place a reorder's gap slides by.
    readonly property int itemRowHeight: controller.layout.rowHeight
    transform: Translate {
        // The upload placeholder slides by track rows, going along with them.
        y: (row.kind === "folder" || row.kind === "track" || row.kind === "dropGap")
           && typeof row.dragShift === "number" ? row.dragShift * row.itemRowHeight : 0
        // Only while dragging: the release's new order lands without a slide.
        Behavior on y {
            enabled: row.controller.drag.active
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }
    implicitHeight: {
        switch (kind) {
        case "banner": return banner.implicitHeight + 32
        case "empty": return 280
        case "header": return 36
        case "folder": return itemRowHeight
        case "track": return itemRowHeight
        case "footer": return 80
        case "searchLabel": return 32
        case "searchFolder": return 56
        case "searchTrack": return 56
        case "searchEmpty": return 200
        case "dropGap": return dropGap.implicitHeight
        case "quickPick": return 64
        case "folderLine":
        case "trackLine": return controller.layout.tileRowPitch
        }
        return 0
    }
    height: implicitHeight

    // Each kind's own parts are made only on a row of that kind. Qt's Text
    // watches the list's viewport until it first lays out a text, so an
    // empty one (another kind's title, say) keeps Qt walking every item of
    // the list, parked rows too, on every step of a scroll; fewer items
    // make the walks that remain (hover, a reused row's bindings) shorter.

    // --- the error banner -------------------------------------------------
    Loader {
        id: banner
        active: row.kind === "banner"
        anchors.fill: parent
        anchors.margins: 16
        sourceComponent: bannerComponent
    }
    Component {
        id: bannerComponent
        Rectangle {
            id: bannerBox
            radius: 8
            color: Theme.errorContainer
            implicitHeight: bannerRow.implicitHeight + 8
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 4
                spacing: 10
                Icon { glyph: "\ue001"; size: 18; color: Theme.onErrorContainer }
                AppText {
                    objectName: "bannerText"
                    text: row.text
                    color: Theme.onErrorContainer
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AppIconButton {
                    glyph: "\ue5cd"
                    size: 18
                    color: Theme.onErrorContainer
                    tooltip: "Dismiss"
                    onClicked: row.controller.dismissError()
                }
            }
        }
    }

    // --- the empty state ----------------------------------------------------
    Loader {
        active: row.kind === "empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 460)
        sourceComponent: AppEmptyState {
            maximumWidth: 460
            iconText: "\ue030"
            titleName: "emptyTitle"
            messageName: "emptyText"
            actionsName: "emptyActions"
            title: row.text
            message: row.subtitle ?? ""
            showActions: row.uploadOffered || row.importOffered
            AppButton {
                objectName: "emptyUploadFiles"
                visible: row.uploadOffered
                kind: "filled"
                iconGlyph: "\ue9fc"
                text: "Upload files"
                enabled: !row.controller.busy
                onClicked: row.controller.uploads.pickFiles()
            }
            AppButton {
                objectName: "emptyImportUrl"
                visible: row.importOffered
                kind: "outlined"
                iconGlyph: "\ue157"
                text: "Import URL"
                enabled: !row.controller.busy
                onClicked: row.controller.importFlow.openImportDialog()
            }
        }
    }

    // --- a section header -----------------------------------------------------
    Loader {
        active: row.kind === "header"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        sourceComponent: RowLayout {
            spacing: 10
            AppText {
                text: row.text.toUpperCase()
                font.pixelSize: Theme.labelSmall
                font.letterSpacing: 1.6
                font.weight: Font.Bold
                color: Theme.onSurfaceVariant
            }
            Hairline {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.outlineVariant
                opacity: 0.5
            }
        }
    }

    // --- the dance quick pick ----------------------------------------------------
    Loader {
        active: row.kind === "quickPick"
        anchors.fill: parent
        sourceComponent: AppListView {
            id: quickPick
            objectName: "quickPickStrip"
            clip: true
            orientation: ListView.Horizontal
            leftMargin: 8
            rightMargin: 8
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            // Every chip is made, in order: Tab and Shift+Tab go by the items
            // made, and would pass over a chip scrolled far off or not yet made.
            cacheBuffer: 20000
            model: row.items
            EdgeFade { id: quickPickFade; target: quickPick }
            delegate: Rectangle {
                id: chip
                required property var modelData
                required property int index
                objectName: "quickPick-" + modelData.id
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                height: 44
                width: chipRow.implicitWidth + 40
                radius: height / 2
                color: chipHover.hovered ? Theme.surfaceContainerHigh : Theme.surfaceContainer
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                HoverHandler { id: chipHover }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: row.controller.navigation.openFolder(chip.modelData.id) }
                activeFocusOnTab: true
                Keys.onPressed: (event) => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                    row.controller.navigation.openFolder(chip.modelData.id)
                    event.accepted = true
                }
                // Tabbing along the strip brings the chip into view, and the
                // strip into the list's (scrolled away, it is still built).
                onActiveFocusChanged: if (activeFocus) {
                    row.bringIntoView()
                    quickPickFade.reveal(chip)
                }
                FocusRing { objectName: "chipFocusRing"; visible: chip.activeFocus; controlRadius: chip.radius }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 10
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.title ?? ""
                        font.pixelSize: Theme.titleSmall
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: count.implicitWidth + 16
                        height: count.implicitHeight + 4
                        radius: height / 2
                        color: Theme.surfaceContainerHigh
                        AppText {
                            id: count
                            anchors.centerIn: parent
                            text: chip.modelData.count ?? ""
                            font.pixelSize: Theme.labelSmall
                            font.weight: Font.Bold
                            font.family: Theme.monoFontFamily
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }

    // --- where dropped files land, or the ones still arriving -------------------
    OsDropInsertGap {
        id: dropGap
        objectName: "dropGap"
        width: parent.width
        shown: row.kind === "dropGap"
        items: row.kind === "dropGap" && row.phantom ? row.phantom.items : []
        dimmed: row.kind === "dropGap" && row.phantom ? row.phantom.dimmed : false
    }

    // --- a line of folder or track tiles ----------------------------------------
    Row {
        visible: row.kind === "folderLine" || row.kind === "trackLine"
        x: 8
        spacing: 8
        // One slot per column, kept while the line is reused for other
        // tiles: scrolling rebinds the slots instead of building new ones.
        Repeater {
            id: tiles
            model: row.kind === "folderLine" || row.kind === "trackLine" ? row.controller.layout.columns : 0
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

    // --- the search's results ---------------------------------------------------
    Loader {
        active: row.kind === "searchLabel"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: AppText {
            text: row.text
            font.pixelSize: Theme.labelMedium
            font.weight: Font.Bold
            color: Theme.onSurfaceVariant
        }
    }
    Loader {
        active: row.kind === "searchEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        sourceComponent: ColumnLayout {
            spacing: 6
            Icon { Layout.alignment: Qt.AlignHCenter; glyph: "\uea76"; size: 40; color: Theme.onSurfaceVariant }
            AppText {
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                text: "No matches"
                font.pixelSize: Theme.titleMedium
                font.weight: Font.Bold
            }
            AppText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                text: "Try a song title, artist, folder name, source, or BPM."
            }
        }
    }
    Loader {
        active: row.kind === "searchFolder" || row.kind === "searchTrack"
        anchors.fill: parent
        sourceComponent: hitComponent
    }
    Component {
        id: hitComponent
        Item {
            id: hit
            objectName: "searchHit"
            function activate() {
                if (row.kind === "searchFolder") row.controller.navigation.openFoundFolder(row.itemId)
                else row.controller.tapFoundTrack(row.itemId)
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: hit.activate()
            }
            activeFocusOnTab: !row.pooled
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                hit.activate()
                event.accepted = true
            }
            onActiveFocusChanged: if (activeFocus) row.bringIntoView()
            FocusRing { visible: hit.activeFocus; anchors.margins: 2 }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 16
                Item {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Icon {
                        visible: row.kind === "searchFolder"
                        glyph: "\ue2c7"
                        size: 20
                        color: Theme.onSurfaceVariant
                    }
                    SourceMark {
                        objectName: "hitSource"
                        visible: row.kind === "searchTrack"
                        anchors.fill: parent
                        source: row.kind === "searchTrack" ? (row.source ?? "") : ""
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        objectName: "rowTitle"
                        Layout.fillWidth: true
                        text: row.title ?? ""
                    }
                    AppText {
                        objectName: "rowSubtitle"
                        Layout.fillWidth: true
                        text: row.subtitle ?? ""
                        font.pixelSize: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
                Icon {
                    objectName: "trailing"
                    readonly property bool adds: row.kind === "searchTrack" && row.controller.foundTrackTapAdds
                    glyph: adds ? "\ue148" : "\ue5cc"
                    size: adds ? 22 : 20
                    color: adds ? Theme.accent : Theme.onSurfaceVariant
                }
            }
        }
    }

    // --- a folder or a track --------------------------------------------------
    // A track's row pops each time its tap adds it.
    PopScale {
        id: rowPop
        visible: row.kind === "folder" || row.kind === "track"
        anchors.fill: parent
        peakScale: 1.03
        Rectangle {
            id: itemRow
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            radius: 8
            readonly property bool armed: row.kind === "folder" && row.controller.drag.armedFolderId === row.itemId
            // A selected row stands out in the accent's tint and edge, apart
            // from a merely hovered one.
            readonly property bool marked: row.kind === "track" && row.selected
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
                folderId: row.kind === "folder" && !row.pooled ? (row.itemId ?? "") : ""
            }

            HoverHandler { id: hover; enabled: !row.lifted }
            function activate() {
                if (row.kind === "folder") {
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
            activeFocusOnTab: rowPop.visible && !row.pooled && !row.lifted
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
                        folder: row.kind === "folder"
                        itemId: row.kind === "folder" || row.kind === "track" ? (row.itemId ?? "") : ""
                        title: row.title ?? ""
                        onStarted: (folder, id, title, scenePos) => row.dragStarted(folder, id, title, scenePos)
                        onMoved: scenePos => row.dragMoved(scenePos)
                        onReleased: scenePos => row.dragReleased(scenePos)
                    }
                    glyph: row.kind === "track" && row.controller.trackSelectionMarkShown
                           ? (row.selected ? "\ue86c" : "\ue836") : "\ue945"
                    size: 18
                    color: row.kind === "track" && row.controller.trackSelectionMarkShown && row.selected
                           ? Theme.accent : Theme.onSurfaceVariant
                    opacity: row.controller.selection.active ? 1 : (hover.hovered ? 0.95 : 0.55)
                }
                Item {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    CoverImage {
                        visible: row.kind === "track"
                        anchors.fill: parent
                        size: 40
                        radius: 6
                        coverUrl: row.kind === "track" ? (row.coverUrl ?? "") : ""
                        httpBase: row.httpBase
                        title: row.kind === "track" ? (row.title ?? "") : ""
                    }
                    FolderCoverMosaic {
                        objectName: "folderMosaic"
                        visible: row.kind === "folder"
                        anchors.fill: parent
                        size: 40
                        radius: 6
                        previewUrls: row.kind === "folder" ? row.covers : []
                        httpBase: row.httpBase
                    }
                    SyncedBadge {
                        objectName: "syncedBadge"
                        visible: row.kind === "folder" && row.syncStatus !== ""
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -3
                        anchors.bottomMargin: -3
                    }
                    // Where the track comes from, on the cover's corner; an
                    // upload is the default and goes unmarked.
                    SourceMark {
                        objectName: "sourceDot"
                        visible: row.kind === "track" && row.source !== "upload"
                        x: parent.width - 7
                        y: parent.height - 7
                        width: 10
                        height: 10
                        dot: true
                        ringColor: Theme.surface
                        source: row.kind === "track" ? (row.source ?? "") : ""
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
                    visible: row.kind === "track" && row.controller.trackPlaylistMarkShown
                    Layout.leftMargin: 8
                    glyph: "\ue03b"
                    size: 20
                    color: Theme.accent
                    opacity: hover.hovered ? 0.95 : 0.55
                }
                AppIconButton {
                    objectName: "actions-" + row.itemId
                    visible: row.kind === "track" ? row.controller.trackActionsOffered
                                                  : row.controller.folderActionsOffered
                    glyph: "\ue5d4"
                    size: 18
                    tooltip: row.kind === "track" ? "Track actions" : "Folder actions"
                    opacity: hover.hovered ? 0.95 : 0.55
                    // Reached by Shift+Tab from the row below, or after the
                    // wheel scrolled its row away.
                    onActiveFocusChanged: if (activeFocus) row.bringIntoView()
                    onClicked: {
                        if (row.kind === "track") {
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
