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

    readonly property var style: model.consoleStyle(true, Theme.surfaceContainerLowest, Theme.surfaceContainer,
                                                    Theme.surfaceContainerHigh, Theme.primary)

    Rectangle {
        id: card
        objectName: "consoleCard"
        anchors.fill: parent
        radius: 12
        clip: true
        color: root.style.fill
        border.width: 1
        border.color: root.style.border
        Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }
        Behavior on border.color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }

        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: root.style.gradientStart }
            GradientStop { position: 0.42; color: root.style.gradientMid }
            GradientStop { position: 1; color: root.style.gradientEnd }
        }

        Item {
            id: holder
            anchors.fill: parent
        }
    }
}
