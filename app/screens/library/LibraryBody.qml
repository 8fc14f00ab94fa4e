import QtQuick
import Korvanta.Ui
import Korvanta.Library

// The library's body: one virtualised list of the rows of what is shown (a
// folder's folders and tracks, as rows or lines of tiles, or the search's
// hits), its zoom by the wheel or a pinch, and files dropped from the file
// manager. What each row shows and what a tap starts is the controller's.
AppListView {
    id: body
    objectName: "libraryBody"

    required property LibraryScreenController controller
    // Where relative cover addresses resolve.
    property string httpBase: ""
    // False while the room around the screen is still being made: the list
    // stands empty and its rows come in a turn of their own.
    property bool rowsMade: true

    // A row's actions button was pressed, after the controller prepared the
    // menu. `button`: the menu button that asked, for the menu to open under it.
    signal menuRequested(Item button)
    // An in-library drag of a row's or a tile's item, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    clip: true
    reuseItems: true
    interactive: !body.controller.drag.holding
    boundsBehavior: Flickable.StopAtBounds
    model: body.rowsMade ? body.controller.body : null
    // One Tab stop: Tab comes in at the row the keyboard was on last
    // (or the first), the arrows walk the rows (the search's hits
    // too), and Tab goes on from the row's own controls past the
    // list. A folder or a track deleted (here or on another device)
    // while its row or tile held the keyboard hands it on to the one
    // that comes into its place, or the one before it at the end;
    // another folder opened leaves the keyboard with the list.
    readonly property KeyboardList keyboard: keyboardList
    KeyboardList {
        id: keyboardList
        view: body
        idRole: "rowKey"
        oneTabStop: true
        stopsRole: "stopIds"
        sectionRole: "stopSection"
        scope: body.controller.navigation.currentFolderId
    }
    onWidthChanged: body.controller.layout.setAvailableWidth(width)
    Component.onCompleted: body.controller.layout.setAvailableWidth(width)
    // Ctrl or Meta with the wheel zooms the tiles; the plain wheel
    // is never taken here, so the list scrolls. A handler takes what
    // it accepts whatever its signal says: each one wants its
    // modifier, and one handler cannot want either of two.
    WheelHandler {
        objectName: "zoomWheel"
        target: null
        acceptedModifiers: Qt.ControlModifier
        // Qt counts a wheel turned away from the user as positive;
        // the zoom takes that as a negative scroll.
        onWheel: event => body.controller.layout.wheelZoom(true, -event.angleDelta.y)
    }
    WheelHandler {
        objectName: "zoomWheelMeta"
        target: null
        acceptedModifiers: Qt.MetaModifier
        onWheel: event => body.controller.layout.wheelZoom(true, -event.angleDelta.y)
    }
    PinchHandler {
        objectName: "zoomPinch"
        target: null
        onActiveChanged: {
            if (active)
                body.controller.layout.pinchStarted(2)
            else
                body.controller.layout.pinchEnded()
        }
        onScaleChanged: {
            if (active)
                body.controller.layout.pinchUpdated(2, scale)
        }
    }
    delegate: LibraryBodyRows {
        controller: body.controller
        httpBase: body.httpBase
        onMenuRequested: button => body.menuRequested(button)
        onDragStarted: (folder, id, title, scenePos) => body.dragStarted(folder, id, title, scenePos)
        onDragMoved: scenePos => body.dragMoved(scenePos)
        onDragReleased: scenePos => body.dragReleased(scenePos)
    }

    // Files from the file manager, with write access only. The kit's
    // target, not a DropArea: the window hands every drag to all of
    // them (the queue beside the library hears the same one).
    DropTarget {
        id: uploadDrop
        objectName: "libraryDropTarget"
        parent: body
        anchors.fill: parent
        enabled: body.controller.canWrite && body.controller.sources.tab === 0
        onDragEntered: (point) => body.controller.uploads.dragEntered(measure(point))
        onDragUpdated: (point) => body.controller.uploads.dragMoved(measure(point))
        onDragExited: body.controller.uploads.dragExited()
        onDropped: (paths) => body.controller.uploads.dropped(paths)

        // Where the pointer is over the tracks: in the grid's own
        // coordinates, or beside the track rows that are laid out.
        function measure(point) {
            const model = body.controller.body
            const rows = []
            const children = body.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child.pooled === undefined || child.pooled || !child.visible) continue
                const row = body.indexAt(child.x + 1, child.y + 1)
                if (row < 0 || model.trackRowsStart < 0) continue
                if (child.kind === "trackLine") {
                    const pitch = body.controller.layout.tileRowPitch
                    const local = child.mapFromItem(null, point.x, point.y)
                    const gap = body.controller.layout.tileGap
                    return { grid: true, x: local.x - gap, y: local.y + (row - model.trackRowsStart) * pitch,
                             width: body.width - 2 * gap }
                }
                if (child.kind !== "track") continue
                const gap = model.dropGapRow > model.trackRowsStart && row > model.dropGapRow ? 1 : 0
                rows.push({ index: row - model.trackRowsStart - gap,
                            top: child.mapToItem(null, 0, 0).y, height: child.height })
            }
            return { grid: false, y: point.y, rows: rows }
        }
    }
}
