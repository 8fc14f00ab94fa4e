import QtQuick
import Korvanta.Ui
import Korvanta.Library

// Over the library pane while an item is dragged inside it: the item's
// proxy under the pointer and the trash near the body's bottom. Rows and
// tiles report their drags here; the controller's drag decides the target.
Item {
    id: layer

    required property LibraryScreenController controller
    // The body's list, for the release's place in its section.
    required property ListView list
    // The body's bottom, in this layer's coordinates.
    property real bodyBottom: height
    readonly property LibraryDragController drag: controller.drag
    property bool proxyFolder: false
    property string httpBase: ""
    // The dragged tile's facts in the grid; null for a row.
    property var proxyTile: null
    // Where the pointer holds the dragged tile, from its top left.
    property point tileGrab
    // The dragged row's facts in the list, as its row shows them; null for
    // a tile.
    property var proxyRow: null
    // Where the pointer holds the dragged row, from its top left.
    property point rowGrab
    // The dragged row's left edge, in this layer's coordinates.
    property real rowLeft

    function start(folder, id, title, scenePos) {
        proxyFolder = folder
        proxyTile = tileAt(scenePos)
        proxyRow = proxyTile === null ? rowAt(scenePos) : null
        drag.setViewport(list)
        drag.pointerPressed(scenePos)
        drag.begin(folder, id)
        drag.hoverIndex(sectionIndex(scenePos, folder))
        move(scenePos)
    }
    // The pointer, in this layer's coordinates.
    property point pointer
    function move(scenePos) {
        const p = layer.mapFromItem(null, scenePos.x, scenePos.y)
        pointer = p
        tileProxy.x = p.x - tileGrab.x
        tileProxy.y = p.y - tileGrab.y
        scrollNearEdge(scenePos)
        drag.pointerMoved(scenePos)
        drag.hoverIndex(sectionIndex(scenePos, drag.payloadIsFolder))
    }
    // Near the body's top or bottom edge each move scrolls it a step, so
    // a row out of sight can be reached.
    function scrollNearEdge(scenePos) {
        const p = list.mapFromItem(null, scenePos.x, scenePos.y)
        if (p.x < 0 || p.x > list.width)
            return
        const edge = 48
        const step = p.y < edge && p.y >= 0 ? -12 : (p.y > list.height - edge && p.y <= list.height ? 12 : 0)
        if (step === 0)
            return
        const top = list.originY
        const bottom = Math.max(top, list.originY + list.contentHeight - list.height)
        list.contentY = Math.max(top, Math.min(bottom, list.contentY + step))
    }
    // The column of a line of tiles under a point of the list's content.
    function columnAt(x) {
        return Math.max(0, Math.min(controller.layout.columns - 1, Math.floor((x - controller.layout.tileGap) / controller.layout.tileColumnPitch)))
    }
    // The tile under the pointer with where it was grabbed; null over a row.
    function tileAt(scenePos) {
        const p = list.contentItem.mapFromItem(null, scenePos.x, scenePos.y)
        const item = list.itemAtIndex(list.indexAt(p.x, p.y))
        if (!item || (item.kind !== "folderLine" && item.kind !== "trackLine"))
            return null
        const column = columnAt(p.x)
        const local = item.mapFromItem(null, scenePos.x, scenePos.y)
        tileGrab = Qt.point(local.x - controller.layout.tileGap - column * controller.layout.tileColumnPitch, local.y)
        return item.items && column < item.items.length ? item.items[column] : null
    }
    // The folder's or track's row under the pointer with where it was
    // grabbed; null over anything else.
    function rowAt(scenePos) {
        const p = list.contentItem.mapFromItem(null, scenePos.x, scenePos.y)
        const item = list.itemAtIndex(list.indexAt(p.x, p.y))
        if (!item || (item.kind !== "folder" && item.kind !== "track"))
            return null
        const local = item.mapFromItem(null, scenePos.x, scenePos.y)
        rowGrab = Qt.point(local.x, local.y)
        rowLeft = layer.mapFromItem(item, 0, 0).x
        return {
            kind: item.kind, rowKey: item.rowKey, text: item.text, itemId: item.itemId, title: item.title,
            subtitle: item.subtitle, coverUrl: item.coverUrl, selected: item.selected,
            targetLine: item.targetLine, source: item.source, items: item.items, covers: item.covers,
            syncStatus: item.syncStatus, syncFault: item.syncFault, itemIndex: item.itemIndex,
            statusLine: item.statusLine, statusTone: item.statusTone,
            detailLine: item.detailLine, detailTone: item.detailTone,
            width: item.width
        }
    }
    function release(scenePos) {
        drag.setFoldersHeader(rowItem("header-folders"))
        drag.setTracksHeader(rowItem("header-tracks"))
        drag.release(scenePos, drag.gapTo)
    }
    // A built row of the body by its key.
    function rowItem(key) {
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].objectName === key && rows[i].visible && !rows[i].pooled)
                return rows[i]
        }
        return null
    }
    // The place in the dragged item's section of the item under the
    // pointer; -1 when the pointer is over no row of that section.
    function sectionIndex(scenePos, folder) {
        const p = list.contentItem.mapFromItem(null, scenePos.x, scenePos.y)
        return controller.body.sectionIndexAt(list.indexAt(p.x, p.y), columnAt(p.x), folder)
    }

    // A dragged row: the row itself, lifted off the list onto its own
    // opaque surface, held where the pointer took it. Nothing under it
    // shows through: over another row the two names would print into each
    // other.
    Item {
        id: proxy
        objectName: "dragProxy"
        readonly property var facts: visible ? layer.proxyRow : null
        visible: layer.drag.active && layer.proxyRow !== null
        // Held over a folder it would go into, it steps aside, smaller, so
        // the folder's lit row shows whole; elsewhere it keeps to the list's
        // column, as it would sliding in it, under the pointer.
        readonly property bool aside: layer.drag.armedFolderId !== ""
        x: aside ? layer.pointer.x + 16 : layer.rowLeft
        y: aside ? layer.pointer.y + 14 : layer.pointer.y - layer.rowGrab.y
        width: !layer.proxyRow ? 0 : aside ? Math.min(layer.proxyRow.width, 260) : layer.proxyRow.width
        height: liftedRow.height
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * 4
                x: 4 - grow / 2
                y: 4 - grow / 2
                width: proxy.width - 8 + grow
                height: proxy.height + grow
                radius: 8 + grow / 2
                color: "black"
                opacity: 0.1
            }
        }
        Rectangle {
            objectName: "dragProxySurface"
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            radius: 8
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.outline
        }
        LibraryItemRow {
            id: liftedRow
            width: parent.width
            controller: layer.controller
            httpBase: layer.httpBase
            kind: proxy.facts ? proxy.facts.kind : ""
            rowKey: proxy.facts ? proxy.facts.rowKey : ""
            itemId: proxy.facts ? proxy.facts.itemId : ""
            title: proxy.facts ? proxy.facts.title : ""
            coverUrl: proxy.facts ? proxy.facts.coverUrl : ""
            selected: proxy.facts ? proxy.facts.selected : false
            source: proxy.facts ? proxy.facts.source : ""
            covers: proxy.facts ? proxy.facts.covers : []
            syncStatus: proxy.facts ? proxy.facts.syncStatus : ""
            syncFault: proxy.facts ? proxy.facts.syncFault : false
            statusLine: proxy.facts ? proxy.facts.statusLine : ""
            statusTone: proxy.facts ? proxy.facts.statusTone : "plain"
            detailLine: proxy.facts ? proxy.facts.detailLine : ""
            detailTone: proxy.facts ? proxy.facts.detailTone : "plain"
            dragShift: 0
            lifted: true
            // It takes no drops and answers no pointer.
            pooled: true
            enabled: false
        }
    }

    // A dragged tile: the tile itself, raised off the grid on a soft
    // shadow drawn as layers, which the software renderer draws too.
    Item {
        id: tileProxy
        objectName: "dragTileProxy"
        visible: layer.drag.active && layer.proxyTile !== null
        width: layer.controller.layout.tileSize
        height: layer.controller.layout.tileHeight
        // 0 → 1 as the tile lifts.
        property real lift: visible ? 1 : 0
        Behavior on lift { NumberAnimation { duration: 200 } }
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * 3 * tileProxy.lift
                x: -grow / 2
                y: 4 * tileProxy.lift - grow / 2
                width: tileProxy.width + grow
                height: tileProxy.height + grow
                radius: 12 + grow / 2
                color: "black"
                opacity: 0.08 * tileProxy.lift
            }
        }
        Rectangle {
            objectName: "dragTileProxySurface"
            anchors.fill: parent
            anchors.margins: -4
            radius: 12
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.outline
        }
        LibraryTile {
            controller: layer.controller
            isFolder: layer.proxyFolder
            httpBase: layer.httpBase
            item: tileProxy.visible ? layer.proxyTile : null
            // It takes no drops and answers no pointer.
            pooled: true
            enabled: false
            opacity: 1
        }
    }

    // The trash: only where the library shown can be changed, and only
    // while something is dragged.
    LibraryDropZone {
        id: trash
        objectName: "dragTrash"
        readonly property bool armed: layer.drag.trashArmed
        visible: layer.controller.canWrite
        drag: layer.drag
        kind: "trash"
        width: armed ? 72 : 56
        height: width
        x: (layer.width - width) / 2
        y: layer.bodyBottom - 24 - height
        Behavior on width { NumberAnimation { duration: 120 } }
        opacity: layer.drag.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: trash.armed ? Theme.error : Theme.errorContainer
            Behavior on color { ColorAnimation { duration: 120 } }
            Icon {
                anchors.centerIn: parent
                glyph: "\ue872"
                size: trash.armed ? 36 : 28
                color: trash.armed ? Theme.onError : Theme.onErrorContainer
            }
        }
    }
}
