import QtQuick

// The drag handle inside a reorderable row or tile: a press holds the row,
// the first movement lifts it. `reorderTarget` is the
// DeferrableReorderableList or ReorderableSliverGridView the row belongs to
// (null in a lifted copy, where the handle does nothing) and `rowIndex` the
// row's index; a row's content sets them from its `reorderView` and `index`.
MouseArea {
    id: handle

    property var reorderTarget: null
    property int rowIndex: -1

    preventStealing: true
    cursorShape: reorderTarget ? (pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor) : Qt.ArrowCursor

    function scenePoint(mouse) {
        return handle.mapToItem(null, mouse.x, mouse.y)
    }

    onPressed: (mouse) => {
        if (!reorderTarget || rowIndex < 0) {
            mouse.accepted = false
            return
        }
        const p = scenePoint(mouse)
        if (!reorderTarget.controller.press(rowIndex, p.x, p.y)) mouse.accepted = false
    }
    onPositionChanged: (mouse) => {
        const p = scenePoint(mouse)
        reorderTarget.controller.move(p.x, p.y)
    }
    onReleased: reorderTarget.controller.release()
    onCanceled: reorderTarget.controller.cancel()
}
