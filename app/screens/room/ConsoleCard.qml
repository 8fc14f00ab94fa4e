import QtQuick
import Korvanta.Ui
import Korvanta.Room

// The playback console's card, tinted by the current cover (the theme's
// primary colour until a tint is known). Its colours follow only the
// console's own state, never the player's position.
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

    Rectangle {
        id: card
        objectName: "consoleCard"
        anchors.fill: parent
        radius: 12
        clip: true
        color: palette.fill
        border.width: 1
        border.color: palette.border
        Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }
        Behavior on border.color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }

        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: palette.gradientStart }
            GradientStop { position: 0.42; color: palette.gradientMid }
            GradientStop { position: 1; color: palette.gradientEnd }
        }

        Item {
            id: holder
            anchors.fill: parent
        }
    }
}
