import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A list whose rows are reordered by dragging their handle
// (DeferrableDragStartListener), by Alt+Up/Down/Home/End on a focused row, or
// from the row's menu (right click or the menu key). The rows between the
// lifted row's slot and the gap slide aside; on release the lifted copy
// settles into the gap unless dropConsumedAsMove() says the release was a
// move onto something else. The decisions are ReorderListController's.
//
// rowDelegate sees `index`, `model` (the view's model object for the row),
// `modelData` and `reorderView` (this list; null in the lifted copy).
//
// With `reuseRows` a row scrolled out is parked and later shows another
// item: the row's model object then reads the new item, and a row that keeps
// anything per item has `rowPooled()` and `rowReused()` functions, called as
// it is parked and as it comes back. A drag builds rows afresh, so the lifted
// copy never shows a row reused for another item.
Item {
    id: root

    property alias model: view.model
    property Component rowDelegate
    // Answer true to keep the gap where it is (a row over a drop target).
    property var reorderGapDeferred: null
    // Asked at release: true when the release was taken as a move elsewhere.
    property var dropConsumedAsMove: function () { return false }
    // Scrolling speed at the edges, in pixels per step at full overshoot.
    property real autoScrollVelocity: 50
    property bool reuseRows: false
    // A band at the bottom of the view that something floats over (a pill):
    // the view keeps its size, since a list that changes size lets go of
    // every row it parked for reuse, and its scroll bar and edge scrolling
    // stop above the band. The content must reach past the band (a footer or
    // a margin) for its last row to scroll clear of it.
    property real coveredBottom: 0
    readonly property alias view: view
    readonly property alias controller: ctl
    // The rows the list holds for reuse and the rows it shows (with its
    // cache). ListView lets go of parked rows only when its geometry
    // changes, so rows it had to build at once (a group folded, its rows zero
    // high, then opened) would stay parked for good, and every collection of
    // the script engine walks them: parked past the rows shown, they go.
    readonly property int parkedRows: pool.parked
    readonly property int shownRows: pool.shown
    QtObject {
        id: pool
        property int parked: 0
        property int shown: 0
        function trim() {
            if (parked <= Math.max(shown, 1)) return
            // ListView lets go of every parked row when its geometry
            // changes; a move there and back within one step shows nothing.
            view.x = 1
            view.x = 0
        }
    }

    signal reorderStarted(int index)
    signal reorderEnded(int insertIndex)
    signal reorder(int from, int to)

    // A row's controls hand their Tab and Shift+Tab here (from their own
    // Keys.onPressed: a control takes those keys itself, so the row never
    // sees them). Leaving the row, the control gives up its place in it, so
    // the next time the row takes the keyboard the row itself holds it, not
    // that control; and Shift+Tab from the row's first control goes to the
    // row itself, which the focus chain passes over (it holds the keyboard
    // already, through the control).
    function keyFromRowControl(control, event) {
        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
        const backward = event.key === Qt.Key_Backtab
                         || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))
        if (!forward && !backward) return
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) return
        let slot = control
        while (slot && slot.parent !== view.contentItem) slot = slot.parent
        if (!slot || slot === control || typeof slot.leaveByTab !== "function") return
        slot.leaveByTab(control, event, forward)
    }

    ReorderListController {
        id: ctl
        itemCount: view.count
        reorderGapDeferred: root.reorderGapDeferred
        dropConsumedAsMove: root.dropConsumedAsMove
        onReorderStarted: (index) => {
            const row = view.itemAtIndex(index)
            proxy.rowModel = row ? row.model : null
            proxy.rowIndex = index
            root.reorderStarted(index)
        }
        onReorderEnded: (insertIndex) => root.reorderEnded(insertIndex)
        onReordered: (from, to) => root.reorder(from, to)
        onSettleRequested: (sceneY) => {
            lifting.stop()
            settle.from = proxy.y
            settle.to = root.mapFromItem(null, 0, sceneY).y
            proxy.settleY = settle.from
            settle.restart()
            lowering.from = proxy.lift
            lowering.restart()
        }
        onDragChanged: {
            if (dragging && !settling && !lifting.running && proxy.lift === 0) {
                lifting.restart()
            } else if (!dragging) {
                lifting.stop()
                lowering.stop()
                proxy.lift = 0
            }
        }
    }

    // Tab follows the list's order, not the item tree's, where a row
    // stands where it was made (rows are made as the list scrolls and
    // reused for other places): Tab and Shift+Tab go on to the next row.
    // A row taken out while it held the keyboard hands it on to the row
    // that comes into its place (or the one before it, at the end), not to
    // the window's first control; a row scrolled away leaves it with the
    // list. Rows are known by their place: the list knows no ids of its
    // items.
    KeyboardList { view: view; idRole: "index"; tabByRows: true }

    ListView {
        id: view
        // Placed, not anchored: trimming the parked rows moves it.
        width: root.width
        height: root.height
        clip: true
        // A list whose rows all show has nothing to scroll: the wheel over
        // it goes on to the view that holds it (an editor scrolling as one
        // column), which it would otherwise stop at.
        interactive: !ctl.dragging && contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        // The lifted copy shows the dragged row's model object, which a
        // reused row would turn to another item.
        reuseItems: root.reuseRows && !ctl.dragging
        // The list's own scroll bar, over the part of the view not covered:
        // it reads as the list's had the view ended above the band.
        ScrollBar {
            id: scrollBar
            parent: view
            z: 1
            x: view.width - width
            height: view.height - root.coveredBottom
            orientation: Qt.Vertical
            // The scrolled extent (content and view) less the covered band.
            readonly property real extent: view.height / Math.max(view.visibleArea.heightRatio, 1e-9) - root.coveredBottom
            readonly property real listPosition: extent > 0
                ? view.visibleArea.yPosition * (extent + root.coveredBottom) / extent : 0
            size: extent > 0 ? (view.height - root.coveredBottom) / extent : 1
            position: listPosition
            active: view.movingVertically || hovered || pressed
            // Dragged: the list follows the handle.
            onPositionChanged: if (pressed) view.contentY += (position - listPosition) * extent
        }

        delegate: FocusScope {
            id: slot

            required property int index
            required property var model
            property int registeredIndex: -1
            // Parked by the list for reuse: out of the scene, registered nowhere.
            property bool parked: false
            // The row's open menu, closed when the row is parked.
            property var menuRoute: null
            property var ownMenu: null

            width: ListView.view.width
            height: content.item ? content.item.implicitHeight : 0
            // A parked row is culled, not hidden: Tab would stop on it and on
            // the controls in it with nothing to show.
            activeFocusOnTab: !parked
            enabled: !parked

            function register() {
                if (registeredIndex >= 0) ctl.unregisterRow(registeredIndex, slot)
                registeredIndex = index
                ctl.registerRow(index, slot)
            }
            onIndexChanged: if (!parked) register()
            // Tab lands on the row (the slot, the row it shows when that held
            // the keyboard last, or a control of the row reached by the
            // keyboard): it is brought into view, or its ring would be drawn
            // out of sight and the rows past those built never reached. A
            // press scrolls nothing.
            onActiveFocusChanged: {
                // The view's current row is the one holding the keyboard: a
                // view gives the keyboard to its current row when that one
                // changes (a row above it taken out), and the keyboard
                // would jump to another row.
                if (activeFocus && !parked) view.currentIndex = index
                if (!activeFocus || parked || ctl.dragging || !slot.Window.window) return
                const focused = slot.Window.window.activeFocusItem
                if (!(focused === slot || (focused && (focused === content.item || focused.visualFocus === true))))
                    return
                // The rows either side show too: the list builds only what
                // shows at once, and Shift+Tab would pass over a row above not
                // yet built to one that is.
                view.positionViewAtIndex(Math.max(0, index - 1), ListView.Contain)
                view.positionViewAtIndex(Math.min(view.count - 1, index + 1), ListView.Contain)
                view.positionViewAtIndex(index, ListView.Contain)
            }
            Component.onCompleted: {
                pool.shown++
                register()
            }
            function closeMenu() {
                if (menuRoute) menuRoute.close()
                if (ownMenu) ownMenu.close()
                menuRoute = null
                ownMenu = null
            }
            ListView.onPooled: {
                // A parked row is only culled: the keys must not reach it
                // once it shows another item (and it is disabled as parked).
                if (slot.activeFocus) view.forceActiveFocus()
                parked = true
                pool.parked++
                pool.shown--
                if (pool.parked > pool.shown) Qt.callLater(pool.trim)
                ctl.unregisterRow(registeredIndex, slot)
                registeredIndex = -1
                // Not while the list is laying itself out: a closing menu
                // hands the keyboard back to its row.
                if (menuRoute || ownMenu) Qt.callLater(closeMenu)
                if (content.item && typeof content.item.rowPooled === "function") content.item.rowPooled()
            }
            ListView.onReused: {
                parked = false
                pool.parked--
                pool.shown++
                register()
                if (content.item && typeof content.item.rowReused === "function") content.item.rowReused()
            }
            Component.onDestruction: {
                if (parked) pool.parked--
                else pool.shown--
                ctl.unregisterRow(registeredIndex, slot)
                // A row the list lets go is deleted later; one still sliding
                // aside for the gap would go on being written to until then,
                // also after its engine is gone. Its slide ends here.
                slide.enabled = false
                visual.y = 0
            }

            function runMove(move) {
                const target = move === "toStart" ? 0 : move === "up" ? index - 1
                             : move === "down" ? index + 1 : ctl.itemCount - 1
                if (ctl.movesFor(index).indexOf(move) < 0) return
                ctl.moveRow(index, move)
                Qt.callLater(() => {
                    view.currentIndex = target
                    const moved = view.itemAtIndex(target)
                    if (moved) moved.forceActiveFocus()
                })
            }

            // Tab or Shift+Tab leaving the row from a control in it (see
            // keyFromRowControl).
            function leaveByTab(control, event, forward) {
                const inside = (item) => {
                    for (let up = item; up; up = up.parent) if (up === slot) return true
                    return false
                }
                const next = control.nextItemInFocusChain(forward)
                if (!next || inside(next)) return
                // Up to the row: the loader between is a focus scope too.
                for (let up = control; up && up !== slot; up = up.parent) up.focus = false
                if (forward) next.forceActiveFocus(Qt.TabFocusReason)
                else slot.forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }

            Keys.onPressed: (event) => {
                // Enter does what a tap on the row does, where the row says
                // what that is.
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && !(event.modifiers & ~Qt.KeypadModifier) && !event.isAutoRepeat
                        && content.item && typeof content.item.activate === "function") {
                    content.item.activate()
                    event.accepted = true
                    return
                }
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    slot.popupMenu(16, slot.height / 2)
                    event.accepted = true
                    return
                }
                if (!(event.modifiers & Qt.AltModifier)) return
                const move = event.key === Qt.Key_Up ? "up" : event.key === Qt.Key_Down ? "down"
                           : event.key === Qt.Key_Home ? "toStart" : event.key === Qt.Key_End ? "toEnd" : ""
                if (move === "") return
                event.accepted = true
                runMove(move)
            }

            Item {
                id: visual
                width: slot.width
                height: slot.height
                y: { ctl.offsetsRevision; return ctl.offsetFor(slot.index) }
                // The lifted row leaves its slot open.
                opacity: ctl.dragging && ctl.dragIndex === slot.index ? 0 : 1
                Behavior on y {
                    id: slide
                    enabled: ctl.dragging
                    NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
                }

                Loader {
                    id: content
                    width: parent.width
                    property int index: slot.index
                    property var model: slot.model
                    property var modelData: slot.model ? slot.model.modelData : undefined
                    property var reorderView: root
                    sourceComponent: root.rowDelegate
                }

                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: slot.activeFocus ? 2 : 0
                    border.color: Theme.accent
                    radius: 4
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => slot.popupMenu(point.position.x, point.position.y)
            }

            // Through the window's dialog host, which puts it on the route
            // stack and closes it when this row goes; a window without one
            // (the kit shown on its own) has the menu made here, for one
            // showing.
            function popupMenu(x, y) {
                const args = { row: slot, moves: ctl.movesFor(slot.index), anchorPoint: slot.mapToItem(null, x, y) }
                const dialogs = WindowDialogs.of(slot)
                closeMenu()
                if (dialogs) {
                    menuRoute = dialogs.open("reorder-row-menu", slot, args)
                    return
                }
                args.ownedByList = true
                const menu = rowMenuComponent.createObject(slot, args)
                ownMenu = menu
                if (menu) menu.open()
            }
            Component {
                id: rowMenuComponent
                ReorderRowMenu {}
            }
        }
    }

    // The lifted copy of the dragged row, above the list.
    Item {
        id: proxy

        property var rowModel: null
        property int rowIndex: -1
        property real settleY: 0
        // Rows moved under the lifted one (another device reordered): a drop
        // would move whatever row now stands where the drag began, so the
        // drag ends, as it does when rows come or go.
        Connections {
            target: proxy.rowModel
            function onModelIndexChanged() {
                const now = proxy.rowModel.index
                if (ctl.dragging && now >= 0 && now !== proxy.rowIndex) ctl.cancel()
            }
        }

        visible: ctl.dragging
        z: 10
        width: view.width
        height: ctl.dragExtent
        y: ctl.settling ? settleY : root.mapFromItem(null, 0, ctl.proxyY).y

        // 0 → 1 while the row lifts (250 ms), back while it settles.
        property real lift: 0

        // The lifted row's shadow, as layers the software renderer draws.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * 3 * proxy.lift
                x: -grow / 2
                y: 4 * proxy.lift - grow / 2
                width: proxy.width + grow
                height: proxy.height + grow
                radius: 6 + grow / 2
                color: "black"
                opacity: 0.08 * proxy.lift
            }
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.surfaceContainerHigh
            border.color: Theme.outline
            radius: 6
        }
        Loader {
            width: parent.width
            active: ctl.dragging
            property int index: proxy.rowIndex
            property var model: proxy.rowModel
            property var modelData: proxy.rowModel ? proxy.rowModel.modelData : undefined
            property var reorderView: null
            sourceComponent: root.rowDelegate
        }
    }

    NumberAnimation { id: lifting; target: proxy; property: "lift"; from: 0; to: 1; duration: 250 }
    NumberAnimation { id: lowering; target: proxy; property: "lift"; to: 0; duration: 250 }

    NumberAnimation {
        id: settle
        target: proxy
        property: "settleY"
        duration: 250
        easing.type: Easing.OutCubic
        onFinished: ctl.completeDrop()
    }

    // Scrolls while the pointer nears an edge it moved toward, faster the
    // nearer it is, and lets the controller re-measure after every step. The
    // lifted row's box would not do: a row drawn with its group header may
    // start above the top edge the moment it is lifted.
    Timer {
        id: edgeScroll
        objectName: "edgeScroll"
        interval: 16
        repeat: true
        running: ctl.dragging && !ctl.settling
        onTriggered: {
            const top = view.mapToItem(null, 0, 0).y
            const speed = ctl.autoScrollSpeed(top, top + view.height - root.coveredBottom)
            if (speed === 0 || (speed > 0 && view.atYEnd) || (speed < 0 && view.atYBeginning)) return
            view.contentY = Math.max(view.originY,
                Math.min(view.contentY + root.autoScrollVelocity * speed,
                         view.originY + view.contentHeight - view.height))
            ctl.scrolled()
        }
    }
}
