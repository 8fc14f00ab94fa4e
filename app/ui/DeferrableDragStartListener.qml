import QtQuick

// The drag handle inside a reorderable row or tile: a press holds the row,
// the first movement lifts it. `reorderView` is the DeferrableReorderableList
// or ReorderableSliverGridView the row belongs to (none in a lifted copy,
// where the handle does nothing).
MouseArea {
    id: handle

    property var reorderView: null
    property int index: -1

    preventStealing: true
    cursorShape: reorderView ? (pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor) : Qt.ArrowCursor

    function scenePoint(mouse) {
        return handle.mapToItem(null, mouse.x, mouse.y)
    }

    onPressed: (mouse) => {
        if (!reorderView || index < 0) {
            mouse.accepted = false
            return
        }
        const p = scenePoint(mouse)
        if (!reorderView.controller.press(index, p.x, p.y)) mouse.accepted = false
    }
    onPositionChanged: (mouse) => {
        const p = scenePoint(mouse)
        reorderView.controller.move(p.x, p.y)
    }
    onReleased: reorderView.controller.release()
    onCanceled: reorderView.controller.cancel()
}
