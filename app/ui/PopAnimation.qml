import QtQuick

// Pops `target` when run: up to the peak over the first 42 % of 220 ms, back
// with a slight undershoot over the rest. Run again, it restarts from
// scale 1. An animation, not an item, so a list's delegate can pop itself
// without a holder for Qt to walk each time the list moves.
SequentialAnimation {
    id: pop

    required property Item target
    property real peakScale: 1.05

    PropertyAction { target: pop.target; property: "scale"; value: 1 }
    NumberAnimation {
        target: pop.target; property: "scale"; to: pop.peakScale
        duration: 220 * 0.42; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        target: pop.target; property: "scale"; to: 1
        duration: 220 * 0.58; easing.type: Easing.OutBack
    }
}
