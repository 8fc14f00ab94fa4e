import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Library

// One tile of the grid: a folder's cover mosaic or a track's cover, its
// marks on the cover and its name under it. A line of the body keeps its
// tiles while the list reuses it, so only what names the item changes when
// another folder or track moves in.
//
// Qt walks every item of a list each time the list moves, shown or not, so
// a track's tile at rest holds four: its face (cover, marks, buttons and
// names painted as one picture), the handle's grip, the layer made while the
// tile is pointed at, holds the keyboard or is marked, and what lies under
// the face (a folder's parts, the hover shadow, a drop's place).
Item {
    id: tile

    required property LibraryScreenController controller
    required property bool isFolder
    // The item's facts as the body model gives them; null: an empty slot.
    required property var item
    property string httpBase: ""
    // The list keeps the line out of sight for reuse: its folder takes no drops.
    property bool pooled: false
    // The list moves under the pointer: each tile passing under it would
    // make and let go its layer and paint its face twice, every frame.
    property bool scrolling: false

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
    // What shows only now and then over the cover lives in one layer, made
    // while the tile is pointed at, holds the keyboard (itself or its
    // actions button), is marked for a drop, or selection marks show. A
    // folder's mosaic would hide the face's buttons: its layer stays.
    readonly property bool live: isFolder || hover.hovered || activeFocus || armed
                                 || (!isFolder && controller.trackSelectionMarkShown)
                                 || liveLayer.activeFocus || actionsHaveKeyboard || menuOpen
    // Set by the actions button, which lives in the layer.
    property bool actionsHaveKeyboard: false
    // The menu the actions button opened, or a dialog it led to, stands:
    // the button is its anchor and gets the keyboard back, and the pointer
    // now over the menu is no longer over the tile.
    property bool menuOpen: false
    // A track's face paints its buttons while the layer is not made.
    readonly property bool buttonsPainted: !liveLayer.active
    // The layer is made at once and let go a moment later: as the keyboard
    // goes from the tile to its actions button, the tile's focus leaves
    // before the button's comes, and the button must not go in between.
    onLiveChanged: settleLayer()
    onIsPhantomChanged: settleLayer()
    Component.onCompleted: settleLayer()
    function settleLayer() {
        if (live && !isPhantom) liveLayer.active = true
        else layerRelease.restart()
    }
    // The tile's own timer, not a call put off: a line the list lets go
    // deletes its tiles, and a call left for a deleted tile brings Qt down.
    Timer {
        id: layerRelease
        interval: 0
        onTriggered: if (!tile.live || tile.isPhantom) liveLayer.active = false
    }
    readonly property bool handleShown: isFolder || controller.trackDragHandleShown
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
    transformOrigin: Item.Center
    // Read by the tile's name, as its face draws it.
    Accessible.role: Accessible.Button
    Accessible.name: entry ? entry.title : ""
    Accessible.description: entry ? entry.line ?? "" : ""

    // A pooled tile, or the one a drag lifts, shows no hover.
    HoverHandler { id: hover; enabled: !tile.pooled && !tile.scrolling }
    function activate() {
        if (!tile.item || tile.isPhantom) return
        if (tile.isFolder) {
            tile.controller.navigation.openFolder(tile.item.id)
            return
        }
        // Pops only when the add went out.
        if (tile.controller.tapTrack(tile.item.id))
            pop.restart()
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.activate()
    }
    // A track's tile pops each time its tap adds it.
    PopAnimation {
        id: pop
        target: tile
        peakScale: 1.05
    }
    // The keyboard opens or queues the tile as a tap does.
    // Kept while the tile holds the keyboard: Qt refuses to take it from
    // the focused item, as when the last tile's item goes.
    activeFocusOnTab: (tileId !== "" && !pooled) || activeFocus
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
        tile.activate()
        event.accepted = true
    }

    // Under the face: a drop's place, or a folder's own parts (its mosaic,
    // its pill, its synced badge, the folder drop zone), or a track's hover
    // shadow while it is pointed at.
    Loader {
        id: under
        active: tile.isPhantom || tile.isFolder || hover.hovered
        width: tile.width
        height: tile.width
        sourceComponent: tile.isPhantom ? phantomParts : tile.isFolder ? folderParts : shadow
    }
    Component {
        id: phantomParts
        OsDropTileSkeleton {
            objectName: "phantomSkeleton"
            size: tile.width
            items: tile.isPhantom ? tile.item.items : []
            dimmed: tile.isPhantom && tile.item.dimmed
        }
    }
    // The hover shadow: black at 30 % in all, 6 px down, spread over 14 px,
    // in layers the software renderer draws too.
    Component {
        id: shadow
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property real grow: 14 * (index + 0.5) / 3 - 7
                x: -grow
                y: 6 - grow
                width: tile.width + 2 * grow
                height: tile.width + 2 * grow
                radius: 8 + Math.max(0, grow)
                color: "black"
                opacity: 0.1
            }
        }
    }
    Component {
        id: folderParts
        Item {
            Loader {
                active: hover.hovered
                anchors.fill: parent
                sourceComponent: shadow
            }
            LibraryDropZone {
                anchors.fill: parent
                drag: tile.controller.drag
                kind: "folder"
                folderId: tile.isFolder && !tile.pooled ? tile.tileId : ""
            }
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

    // Covers decode at one size whatever the zoom: the largest tile for a
    // track, so zooming loads nothing. The face paints a track's cover or
    // its monogram, the source's pill and, at rest, the actions button and
    // the handle, and under the cover, any tile's name and line.
    TileFace {
        id: face
        objectName: "tileFace"
        visible: !tile.isPhantom
        width: tile.width
        height: tile.height
        coverShown: !tile.isFolder
        coverUrl: !tile.isFolder && tile.entry ? tile.entry.coverUrl ?? "" : ""
        httpBase: tile.httpBase
        edge: 280
        radius: 8
        title: tile.entry ? tile.entry.title : ""
        line: tile.entry ? tile.entry.line ?? "" : ""
        titleColor: Theme.onSurface
        lineColor: {
            const tone = tile.entry ? tile.entry.lineTone ?? "plain" : "plain"
            return tone === "fault" ? Theme.error : tone === "accent" ? Theme.accent : Theme.onSurfaceVariant
        }
        titleSize: Theme.titleSmall
        lineSize: Theme.bodySmall
        topColor: Theme.surfaceContainerHigh
        bottomColor: Theme.surfaceContainer
        textColor: Theme.onSurfaceVariant
        fontFamily: Theme.fontFamily
        source: tile.isFolder || !tile.entry ? "" : tile.entry.source || "upload"
        actionsShown: !tile.isFolder && tile.actionsOffered && !tile.selecting && tile.buttonsPainted
        handleShown: !tile.isFolder && tile.handleShown && tile.buttonsPainted
        restOpacity: tile.idleOpacity
        iconFontFamily: Theme.iconFontFamily
    }

    // At rest the layer stands in the Tab order for the actions button it
    // holds: Shift+Tab from the next tile comes here, which makes the layer
    // and hands the keyboard on to the button.
    Loader {
        id: liveLayer
        width: tile.width
        height: tile.width
        active: false
        activeFocusOnTab: activeFocus || (tile.actionsOffered && !tile.selecting && !tile.pooled && tile.tileId !== ""
                                          && item === null)
        // Only the keyboard that came to the stand-in itself is handed on:
        // the layer holds the focus too while its button does.
        onActiveFocusChanged: if (activeFocus && item && Window.activeFocusItem === liveLayer) item.takeKeyboard()
        onLoaded: if (Window.activeFocusItem === liveLayer) item.takeKeyboard()
        sourceComponent: Item {
            Component.onDestruction: tile.actionsHaveKeyboard = false
            // The menu and what it leads to are gone once the keyboard is
            // anywhere but in a popup.
            Connections {
                target: tile.Window.window
                enabled: tile.menuOpen
                function onActiveFocusItemChanged() {
                    const overlay = tile.Overlay.overlay
                    for (let up = tile.Window.activeFocusItem; up; up = up.parent) {
                        if (up === overlay) return
                    }
                    tile.menuOpen = false
                }
            }
            function takeKeyboard() {
                if (actionsButton.visible) actionsButton.forceActiveFocus(Qt.BacktabFocusReason)
            }

            // A tap adds the track: said while the pointer is over it.
            Loader {
                active: !tile.isFolder && hover.hovered && tile.controller.trackPlayOverlayShown
                anchors.fill: parent
                sourceComponent: Rectangle {
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.28)
                    Icon { anchors.centerIn: parent; glyph: "\ue037"; size: 44; color: "white" }
                }
            }

            Rectangle {
                visible: tile.actionsOffered && !tile.selecting
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(0, 0, 0, 0.35)
                opacity: tile.idleOpacity
                AppIconButton {
                    id: actionsButton
                    objectName: tile.entry ? "actions-" + tile.entry.id : ""
                    anchors.centerIn: parent
                    padding: 6
                    glyph: "\ue5d3"
                    size: 18
                    color: "white"
                    tooltip: tile.isFolder ? "Folder actions" : "Track actions"
                    // A press gives the button the focus too, on a tile in
                    // sight: scrolling it into view then would move the
                    // button from under the pointer before the release.
                    onActiveFocusChanged: {
                        tile.actionsHaveKeyboard = activeFocus
                        if (activeFocus && !hovered) tile.actionsFocused()
                    }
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
                        tile.menuOpen = true
                        tile.menuRequested(this)
                    }
                }
            }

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

            // The handle's look, over the marks; the grip under it is the tile's own.
            Rectangle {
                visible: tile.handleShown
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: 26
                height: 26
                radius: 6
                color: Qt.rgba(0, 0, 0, 0.35)
                opacity: tile.idleOpacity
                Icon { anchors.centerIn: parent; glyph: "\ue945"; size: 16; color: "white" }
            }
        }
    }

    // The tile's drag handle, in the cover's corner: a clear square that
    // takes the press; the face or the layer draws it.
    Item {
        objectName: "dragHandle"
        visible: tile.handleShown && !tile.isPhantom
        x: tile.width - 6 - width
        y: tile.width - 6 - height
        width: 26
        height: 26
        Accessible.name: "Drag to reorder"
        HoverHandler { id: handleHover; enabled: !tile.pooled && !tile.scrolling }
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
}
