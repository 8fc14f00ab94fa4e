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
    property string proxyTitle: ""
    property bool proxyFolder: false
    // The dragged item's place in its section.
    property int fromIndex: -1

    function start(folder, id, title, scenePos) {
        proxyTitle = title
        proxyFolder = folder
        drag.setViewport(list)
        drag.pointerPressed(scenePos)
        drag.begin(folder, id)
        fromIndex = sectionIndex(scenePos, folder)
        move(scenePos)
    }
    function move(scenePos) {
        const p = layer.mapFromItem(null, scenePos.x, scenePos.y)
        proxy.x = p.x + 12
        proxy.y = p.y - proxy.height / 2
        scrollNearEdge(scenePos)
        drag.pointerMoved(scenePos)
        showInsertLine(scenePos)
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
    // Where a release without a target would put the item: a line on the
    // near edge of the row (or the tile) it would take the place of.
    function showInsertLine(scenePos) {
        insertLine.visible = false
        if (drag.hasTarget)
            return
        const p = list.contentItem.mapFromItem(null, scenePos.x, scenePos.y)
        const item = list.itemAtIndex(list.indexAt(p.x, p.y))
        if (!item)
            return
        const rowKind = drag.payloadIsFolder ? "folder" : "track"
        const lineKind = drag.payloadIsFolder ? "folderLine" : "trackLine"
        if (item.kind !== rowKind && item.kind !== lineKind)
            return
        const to = sectionIndex(scenePos, drag.payloadIsFolder)
        if (to < 0 || to === fromIndex)
            return
        const grid = item.kind === lineKind
        const local = item.mapFromItem(null, scenePos.x, scenePos.y)
        const before = to < fromIndex
        if (grid) {
            const column = Math.max(0, Math.min(controller.columns - 1,
                                                Math.floor((local.x - 8) / (controller.tileSize + 8))))
            const left = 8 + column * (controller.tileSize + 8)
            const edge = layer.mapFromItem(item, before ? left - 5 : left + controller.tileSize + 2, 0)
            insertLine.x = edge.x
            insertLine.y = edge.y
            insertLine.width = 3
            insertLine.height = controller.tileSize
        } else {
            const edge = layer.mapFromItem(item, 8, before ? 0 : item.height)
            insertLine.x = edge.x
            insertLine.y = edge.y - 1
            insertLine.width = item.width - 16
            insertLine.height = 3
        }
        insertLine.visible = true
    }
    function release(scenePos) {
        drag.setFoldersHeader(rowItem("header-folders"))
        drag.setTracksHeader(rowItem("header-tracks"))
        drag.release(scenePos, sectionIndex(scenePos, drag.payloadIsFolder))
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
    // pointer; -1 when the pointer is over no row of the list.
    function sectionIndex(scenePos, folder) {
        const p = list.contentItem.mapFromItem(null, scenePos.x, scenePos.y)
        const row = list.indexAt(p.x, p.y)
        const start = folder ? controller.body.folderRowsStart : controller.body.trackRowsStart
        if (row < 0 || start < 0)
            return -1
        const item = list.itemAtIndex(row)
        if (item && (item.kind === "folderLine" || item.kind === "trackLine")) {
            const column = Math.max(0, Math.min(controller.columns - 1,
                                                Math.floor((p.x - 8) / (controller.tileSize + 8))))
            return Math.max(0, item.itemIndex + column)
        }
        return Math.max(0, row - start)
    }

    Rectangle {
        id: insertLine
        objectName: "dragInsertLine"
        visible: false
        radius: 1.5
        color: Theme.accent
    }
    Connections {
        target: layer.drag
        function onActiveChanged() {
            if (!layer.drag.active)
                insertLine.visible = false
        }
    }

    // The dragged item, following the pointer.
    Rectangle {
        id: proxy
        objectName: "dragProxy"
        visible: layer.drag.active
        opacity: 0.6
        width: Math.min(280, proxyRow.implicitWidth + 24)
        height: 44
        radius: 8
        color: Theme.surfaceContainerHigh
        border.width: 1
        border.color: Theme.outlineVariant
        Row {
            id: proxyRow
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: layer.proxyFolder ? "\ue2c7" : "\ue405"
                size: 18
                color: Theme.onSurfaceVariant
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 230)
                text: layer.proxyTitle
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
            }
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
