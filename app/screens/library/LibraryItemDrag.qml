import QtQuick
import Korvanta.Library

// Lifts an item for a drag inside the library at once: to reorder or move
// it, or to copy it (from a library shown only to read, too). A track in
// selection mode has its mark instead.
DragHandler {
    id: grip

    required property LibraryScreenController controller
    property bool folder: false
    property string itemId: ""
    property string title: ""
    property point lastScene
    // The system took the pointer away: the drag ends without a drop.
    property bool cancelled: false

    // At scene points.
    signal started(bool folder, string id, string title, point scenePos)
    signal moved(point scenePos)
    signal released(point scenePos)

    target: null
    // Held down, the handle keeps the body from scrolling, or the body
    // would take the gesture for a flick.
    onGrabChanged: (transition, point) => {
        if (transition === PointerDevice.GrabPassive)
            grip.controller.drag.setHolding(true)
        else if (transition !== PointerDevice.GrabExclusive && !active)
            grip.controller.drag.setHolding(false)
    }
    enabled: itemId !== "" && (folder || !controller.selection.active)
    onCanceled: cancelled = true
    onActiveChanged: {
        if (active) {
            cancelled = false
            lastScene = centroid.scenePosition
            grip.started(folder, itemId, title, centroid.scenePressPosition)
        } else {
            grip.controller.drag.setHolding(false)
            if (cancelled)
                grip.controller.drag.cancel()
            else
                grip.released(lastScene)
            cancelled = false
        }
    }
    onCentroidChanged: {
        if (!active)
            return
        lastScene = centroid.scenePosition
        grip.moved(lastScene)
    }
}
