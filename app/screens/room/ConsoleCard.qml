import QtQuick
import Korvanta.Ui
import Korvanta.Room

// The playback console's card, tinted by the current cover (the theme's
// primary colour until a tint is known). Its colours follow only the
// console's own state, never the player's position, and every change of
// them eases over the theme's colour time.
Item {
    id: root

    required property RoomViewModel model
    default property alias content: holder.data

    ConsolePalette {
        id: palette
        model: root.model
        surfaceContainerLowest: Theme.surfaceContainerLowest
        surfaceContainer: Theme.surfaceContainer
        surfaceContainerHigh: Theme.surfaceContainerHigh
        primary: Theme.primary
    }

    // The shadow while it plays: the tint, 10 px down, blurred over 26 px
    // and drawn in by 14 px, as layers the software renderer draws. Each
    // layer grows past the last; together they reach the shadow's strength
    // where they all overlap and fade out over the blur on either side of
    // the box's edge. The card is opaque, so of each layer only a band
    // along its edge shows (below the card, beside it, at its rounded
    // corners and through its soft edge): each layer is drawn as that band,
    // and a layer lying wholly under the card not at all. Filled, the
    // layers blended the card's whole area eight times over on every frame
    // the room draws, the most of a playing room's drawing.
    Item {
        id: shadow
        objectName: "consoleShadow"
        anchors.fill: parent
        property color tone: palette.shadow
        Behavior on tone { ColorAnimation { duration: Theme.colorAnimationMs; easing.type: Easing.InOutCubic } }
        readonly property int layers: 8
        readonly property real blur: 26
        readonly property real spread: -14
        readonly property real offsetY: 10
        // Each layer's share, so that all of them over each other make the
        // tone's own alpha.
        readonly property real layerAlpha: 1 - Math.pow(1 - tone.a, 1 / layers)
        visible: tone.a > 0
        Repeater {
            model: shadow.layers
            Rectangle {
                required property int index
                // From a blur's width inside the shadow's box to one outside it.
                readonly property real grow: shadow.spread + shadow.blur * (2 * (index + 0.5) / shadow.layers - 1)
                x: -grow
                y: shadow.offsetY - grow
                width: shadow.width + 2 * grow
                height: shadow.height + 2 * grow
                radius: Math.max(0, card.radius + grow)
                // Past the card's edge by the offset below it, and in by
                // its corner's radius and its soft edge's pixel.
                readonly property real band: shadow.offsetY + grow + card.radius + 2
                visible: shadow.offsetY + grow > -2 || grow > -card.radius
                color: "transparent"
                border.width: Math.min(band, width / 2, height / 2)
                border.color: Qt.rgba(shadow.tone.r, shadow.tone.g, shadow.tone.b, shadow.layerAlpha)
            }
        }
    }

    ConsoleCardSurface {
        id: card
        objectName: "consoleCard"
        anchors.fill: parent
        radius: 12
        clip: true
        gradientStart: palette.gradientStart
        gradientMid: palette.gradientMid
        gradientEnd: palette.gradientEnd
        border: palette.border
        Behavior on gradientStart { ColorAnimation { duration: Theme.colorAnimationMs; easing.type: Easing.InOutCubic } }
        Behavior on gradientMid { ColorAnimation { duration: Theme.colorAnimationMs; easing.type: Easing.InOutCubic } }
        Behavior on gradientEnd { ColorAnimation { duration: Theme.colorAnimationMs; easing.type: Easing.InOutCubic } }
        Behavior on border { ColorAnimation { duration: Theme.colorAnimationMs; easing.type: Easing.InOutCubic } }

        // Inside the border, so that a pane drawing its own surface leaves
        // the card's edge in view.
        Item {
            id: holder
            anchors.fill: parent
            anchors.margins: 1
        }
    }
}
