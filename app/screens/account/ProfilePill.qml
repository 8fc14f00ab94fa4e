import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Korvanta.Ui

// The signed-in user's pill in the app bar: the avatar, the name when the
// window has room for it (an empty label shows the avatar alone) and a
// chevron. A tap opens the profile sheet.
T.AbstractButton {
    id: pill

    property string label: ""
    property string pictureUrl: ""
    property string tooltip: ""

    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    implicitHeight: 32
    leftPadding: 6
    rightPadding: 6
    hoverEnabled: true
    Accessible.name: tooltip

    ToolTip.text: tooltip
    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.delay: Theme.tooltipDelayMs

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    // Enter opens the sheet too, as Space does.
    Keys.onReturnPressed: (event) => { pill.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { pill.clicked(); event.accepted = true }

    contentItem: Row {
        spacing: 6
        UserAvatar {
            objectName: "profilePillAvatar"
            anchors.verticalCenter: parent.verticalCenter
            diameter: 20
            pictureUrl: pill.pictureUrl
        }
        AppText {
            objectName: "profilePillName"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.label !== ""
            width: Math.min(implicitWidth, 160)
            text: pill.label
            font.pixelSize: Theme.labelLarge
            font.weight: Font.Medium
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue5cf" // expand more
            size: 18
            color: Theme.onSurfaceVariant
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Theme.surfaceContainerHigh
        // Hover and press lift the pill with its content colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurface
            opacity: pill.down ? 0.12 : pill.hovered ? 0.08 : 0
        }
        FocusRing {
            visible: pill.visualFocus
            controlRadius: parent.radius
        }
    }
}
