import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A card around its content: filled, outlined or hero (larger corners and a
// soft shadow). With `tappable` the whole card answers taps.
Item {
    id: card

    // "filled", "outlined" or "hero".
    property string variant: "filled"
    property real inset: 16
    property bool tappable: false
    default property alias content: holder.data

    signal tapped()

    readonly property real cornerRadius: variant === "hero" ? 12 : 8

    implicitWidth: holder.childrenRect.width + 2 * inset
    implicitHeight: holder.childrenRect.height + 2 * inset

    // The hero's shadow: black at 30 % in all, 12 px down, spread over
    // layers so the software renderer draws it without a shader.
    Repeater {
        model: card.variant === "hero" ? 6 : 0
        Rectangle {
            readonly property real grow: (index + 1) * 5
            x: -grow / 2
            y: 12 - grow / 2
            width: card.width + grow
            height: card.height + grow
            radius: card.cornerRadius + grow / 2
            color: "black"
            opacity: 0.3 / 6
        }
    }

    Rectangle {
        id: box
        objectName: "cardBox"
        anchors.fill: parent
        radius: card.cornerRadius
        color: card.variant === "outlined" ? "transparent" : Theme.surfaceContainer
        border.width: 1
        border.color: Theme.outlineVariant
        Behavior on color { ColorAnimation { duration: 200 } }
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurface
            opacity: tap.pressed ? 0.1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: card.inset
    }

    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        enabled: card.tappable
        onTapped: card.tapped()
    }
}
