import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Library

// One tile of the grid: a folder's cover mosaic or a track's cover, its
// marks on the cover and its name under it. A line of the body keeps its
// tiles while the list reuses it, so only what names the item changes when
// another folder or track moves in; the hover shadow and the play overlay
// exist only while the pointer is over the tile.
Item {
    id: tile

    required property LibraryScreenController controller
    required property bool isFolder
    // The item's facts as the body model gives them; null: an empty slot.
    required property var item
    property string httpBase: ""
    // The list keeps the line out of sight for reuse: its folder takes no drops.
    property bool pooled: false

    // The actions button was pressed, after the controller prepared the menu.
    // `button`: the menu button that asked, for the menu to open under it.
    signal menuRequested(Item button)
    // The keyboard came to the tile's actions button: its line is to show.
    signal actionsFocused()
    // An in-library drag from the tile's handle, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    readonly property bool selecting: controller.selection.active
    readonly property bool actionsOffered: isFolder ? controller.folderActionsOffered
                                                    : controller.trackActionsOffered
    readonly property real idleOpacity: hover.hovered ? 0.95 : 0.55
    // A track's face paints its buttons while nobody points at the tile and
    // its actions button holds no focus; otherwise they show themselves.
    readonly property bool buttonsPainted: !isFolder && !hover.hovered && !actionsButton.activeFocus
    // Where dropped files will land, or the ones still arriving.
    readonly property bool isPhantom: item !== null && item.phantom === true
    // The folder or track the tile shows; null for an empty slot or a drop's
    // place, which have none of its facts.
    readonly property var entry: isPhantom ? null : item
    // A reused line takes its new kind and its new items one after the
    // other: for a moment a folder's slot may hold a track, or the other way
    // round, so the facts of one kind are read with a fallback.
    readonly property string tileId: entry ? entry.id : ""
    readonly property bool armed: isFolder && tileId !== "" && controller.drag.armedFolderId === tileId

    visible: item !== null
    objectName: isPhantom ? "os-drop-phantom-tile"
              : item ? (isFolder ? "folder-tile-" : "track-tile-") + item.id : ""
    width: controller.layout.tileSize
    height: controller.layout.tileHeight

    // The dragged tile leaves its cell empty: the gap.
    opacity: tileId !== "" && controller.drag.payloadId === tileId ? 0 : 1

    // A pooled tile, or the one a drag lifts, shows no hover.
    HoverHandler { id: hover; enabled: !tile.pooled }
    LibraryDropZone {
        width: tile.width
        height: tile.width
        drag: tile.controller.drag
        kind: "folder"
        folderId: tile.isFolder && !tile.pooled ? tile.tileId : ""
    }
    function activate() {
        if (!tile.item || tile.isPhantom) return
        if (tile.isFolder) {
            tile.controller.navigation.openFolder(tile.item.id)
            return
        }
        // Pops only when the add went out.
        if (tile.controller.tapTrack(tile.item.id))
            pop.trigger()
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.activate()
    }
    // The keyboard opens or queues the tile as a tap does.
    activeFocusOnTab: tileId !== "" && !pooled
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
        tile.activate()
        event.accepted = true
    }

    // Made only in the drop's place: a hidden one's empty texts would keep
    // Qt walking the whole list on every scroll step (see the titles).
    Loader {
        active: tile.isPhantom
        sourceComponent: OsDropTileSkeleton {
            objectName: "phantomSkeleton"
            size: tile.width
            items: tile.isPhantom ? tile.item.items : []
            dimmed: tile.isPhantom && tile.item.dimmed
        }
    }

    // A track's tile pops each time its tap adds it.
    PopScale {
        id: pop
        visible: !tile.isPhantom
        anchors.fill: parent
        peakScale: 1.05

        Item {
            id: coverStack
            width: tile.width
            height: tile.width

            // The hover shadow: black at 30 % in all, 6 px down, spread over
            // 14 px, in layers the software renderer draws too.
            Loader {
                active: hover.hovered
                anchors.fill: parent
                sourceComponent: Repeater {
                    model: 3
                    Rectangle {
                        required property int index
                        readonly property real grow: 14 * (index + 0.5) / 3 - 7
                        x: -grow
                        y: 6 - grow
                        width: coverStack.width + 2 * grow
                        height: coverStack.height + 2 * grow
                        radius: 8 + Math.max(0, grow)
                        color: "black"
                        opacity: 0.1
                    }
                }
            }

            // Covers decode at one size whatever the zoom: the largest tile
            // for a track, so zooming loads nothing. The face paints the
            // cover or its monogram, the source's pill and, at rest, the
            // actions button and the handle as one picture; the buttons
            // themselves show while the tile is pointed at or its button
            // holds the focus.
            TileFace {
                id: face
                objectName: "tileFace"
                visible: !tile.isFolder
                anchors.fill: parent
                coverUrl: !tile.isFolder && tile.entry ? tile.entry.coverUrl ?? "" : ""
                httpBase: tile.httpBase
                edge: 280
                radius: 8
                title: !tile.isFolder && tile.entry ? tile.entry.title : ""
                topColor: Theme.surfaceContainerHigh
                bottomColor: Theme.surfaceContainer
                textColor: Theme.onSurfaceVariant
                fontFamily: Theme.fontFamily
                source: tile.isFolder || !tile.entry ? "" : tile.entry.source || "upload"
                actionsShown: tile.actionsOffered && !tile.selecting && tile.buttonsPainted
                handleShown: tile.controller.trackDragHandleShown && tile.buttonsPainted
                restOpacity: tile.idleOpacity
                iconFontFamily: Theme.iconFontFamily
            }
            // A folder's own parts (its mosaic, its pill, its synced badge)
            // are made in a line of folders only: a line of tracks has no use
            // for them, and every item a line holds is walked each time the
            // list moves.
            Loader {
                active: tile.isFolder
                anchors.fill: parent
                sourceComponent: Item {
                    FolderCoverMosaic {
                        anchors.fill: parent
                        size: 160
                        radius: 8
                        previewUrls: tile.entry ? tile.entry.covers ?? [] : []
                        httpBase: tile.httpBase
                    }

                    // Its icon and, with one, its target tempo.
                    Rectangle {
                        objectName: "folderPill"
                        x: 6
                        y: 6
                        width: folderPillRow.implicitWidth + 12
                        height: 22
                        radius: 11
                        color: Qt.rgba(0, 0, 0, 0.45)
                        Row {
                            id: folderPillRow
                            anchors.centerIn: parent
                            spacing: 4
                            Icon { glyph: "\ue2c7"; size: 12; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: text !== ""
                                text: tile.entry ? tile.entry.tempoPill ?? "" : ""
                                font.pixelSize: Theme.labelSmall
                                font.family: Theme.monoFontFamily
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                    }

                    // Kept in sync with Spotify, clear of the actions button.
                    SyncedBadge {
                        objectName: "syncedBadge"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.topMargin: 6
                        anchors.rightMargin: tile.actionsOffered ? 38 : 6
                        visible: tile.entry !== null && tile.entry.syncStatus !== ""
                    }
                }
            }

            // A tap adds the track: said while the pointer is over it. Made
            // only then, as the selection's marks below: every item a line
            // holds is walked each time the list moves.
            Loader {
                active: !tile.isFolder && hover.hovered && tile.controller.trackPlayOverlayShown
                anchors.fill: parent
                sourceComponent: Rectangle {
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.28)
                    Icon { anchors.centerIn: parent; glyph: "\ue037"; size: 44; color: "white" }
                }
            }

            // While the face paints the button, only its look hides: it
            // stays a Tab stop and takes a click.
            Item {
                visible: tile.actionsOffered && !tile.selecting
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                width: 30
                height: 30
                opacity: tile.idleOpacity
                Loader {
                    active: !tile.buttonsPainted
                    anchors.fill: parent
                    sourceComponent: Rectangle {
                        radius: 15
                        color: Qt.rgba(0, 0, 0, 0.35)
                    }
                }
                AppIconButton {
                    id: actionsButton
                    objectName: tile.entry ? "actions-" + tile.entry.id : ""
                    anchors.centerIn: parent
                    contentItem.visible: !tile.buttonsPainted
                    background.visible: !tile.buttonsPainted
                    padding: 6
                    glyph: "\ue5d3"
                    size: 18
                    color: "white"
                    tooltip: tile.isFolder ? "Folder actions" : "Track actions"
                    onActiveFocusChanged: if (activeFocus) tile.actionsFocused()
                    onClicked: {
                        if (!tile.entry) return
                        if (tile.isFolder) {
                            // Where a queued folder's cover sets off from.
                            const at = tile.mapToItem(null, 0, 0)
                            tile.controller.flights.setOrigin(tile.entry.id, Qt.rect(at.x, at.y, tile.width, tile.height))
                            tile.controller.prepareFolderMenu(tile.entry.id)
                        } else {
                            tile.controller.prepareTrackMenu(tile.entry.id)
                        }
                        tile.menuRequested(this)
                    }
                }
            }

            // The ring, and the mark of the folder a drag holds over, are
            // made only while they show.
            Loader {
                active: tile.activeFocus
                anchors.fill: parent
                sourceComponent: FocusRing { objectName: "tileFocusRing" }
            }

            Loader {
                active: tile.armed
                anchors.fill: parent
                sourceComponent: Rectangle {
                    objectName: "armedTile"
                    radius: 8
                    color: Qt.alpha(Theme.primaryContainer, 0.6)
                    border.width: 2
                    border.color: Theme.accent
                }
            }

            // The tile's drag handle, in the cover's corner.
            Rectangle {
                objectName: "dragHandle"
                z: 1
                visible: tile.isFolder || tile.controller.trackDragHandleShown
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: 26
                height: 26
                radius: 6
                // While the face paints it, the handle is a clear square that
                // still takes the press.
                color: tile.buttonsPainted ? "transparent" : Qt.rgba(0, 0, 0, 0.35)
                opacity: tile.idleOpacity
                Accessible.name: "Drag to reorder"
                Loader {
                    active: !tile.buttonsPainted
                    anchors.centerIn: parent
                    sourceComponent: Icon { glyph: "\ue945"; size: 16; color: "white" }
                }
                HoverHandler { id: handleHover; enabled: !tile.pooled }
                ToolTip.visible: handleHover.hovered
                ToolTip.delay: Theme.tooltipDelayMs
                ToolTip.text: "Drag to reorder"
                LibraryItemDrag {
                    controller: tile.controller
                    folder: tile.isFolder
                    itemId: tile.tileId
                    title: tile.entry ? tile.entry.title : ""
                    onStarted: (folder, id, title, scenePos) => tile.dragStarted(folder, id, title, scenePos)
                    onMoved: scenePos => tile.dragMoved(scenePos)
                    onReleased: scenePos => tile.dragReleased(scenePos)
                }
            }

            Loader {
                active: !tile.isFolder && tile.controller.trackSelectionMarkShown
                anchors.fill: parent
                sourceComponent: Rectangle {
                    objectName: "selectionOverlay"
                    readonly property bool marked: !tile.isFolder && tile.entry !== null && tile.entry.selected
                    anchors.fill: parent
                    radius: 8
                    color: marked ? Qt.rgba(0, 0, 0, 0.4) : "transparent"
                    border.width: 2
                    border.color: marked ? Theme.accent : Theme.outlineVariant
                    Behavior on color { ColorAnimation { duration: 120 } }
                    Icon {
                        anchors.centerIn: parent
                        visible: parent.marked
                        glyph: "\ue86c"
                        size: 36
                        color: "white"
                    }
                }
            }
        }

        // A space where a title or a line is empty (a line's spare slot, a
        // track without artist or tempo): Qt's Text watches the list's
        // viewport until it first lays out a text, and one that never does
        // makes every scroll step walk every item of the list.
        Column {
            y: tile.width + 8
            width: tile.width
            spacing: 2
            AppText {
                objectName: "tileTitle"
                width: parent.width
                text: (tile.entry ? tile.entry.title : "") || " "
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
                font.letterSpacing: -0.1
            }
            AppText {
                objectName: "tileSubtitle"
                readonly property string tone: tile.entry ? tile.entry.lineTone ?? "plain" : "plain"
                width: parent.width
                text: (tile.entry ? tile.entry.line : "") || " "
                font.pixelSize: Theme.bodySmall
                color: tone === "fault" ? Theme.error : tone === "accent" ? Theme.accent : Theme.onSurfaceVariant
            }
        }
    }
}
