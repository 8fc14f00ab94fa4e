import QtQuick

// Pops its content when `trigger()` is called: up to the peak over the
// first 42 % of 220 ms, back with a slight undershoot over the rest. A new
// trigger restarts from scale 1.
Item {
    id: pop

    property real peakScale: 1.05
    default property alias content: holder.data

    function trigger() {
        animation.restart()
    }

    Item {
        id: holder
        objectName: "popContent"
        anchors.fill: parent
        transformOrigin: Item.Center
    }

    PopAnimation {
        id: animation
        target: holder
        peakScale: pop.peakScale
    }
}
