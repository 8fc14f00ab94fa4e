import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// The dark glass button of the library and playlist views ("Random song
// from …"). A tap sweeps a shine across it once, then calls `clicked`.
AbstractButton {
    id: button

    // A Material Icons code point.
    property string iconText: "\ue043" // shuffle
    property string label: ""
    property string detail: ""
    // 0 to 1 while the shine sweeps.
    property real shine: 0

    implicitWidth: Math.min(460, content.implicitWidth + 28)
    implicitHeight: content.implicitHeight + 18
    padding: 0
    scale: pressed ? 0.985 : 1
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: (event) => { button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { button.clicked(); event.accepted = true }

    NumberAnimation {
        id: sweep
        target: button; property: "shine"; from: 0; to: 1; duration: 420
    }
    onClicked: sweep.restart()

    background: Item {
        // Shadow layers below, black at 28 % in all, 3 px down.
        Repeater {
            model: 3
            Rectangle {
                x: -index; y: 3 - index
                width: parent.width + 2 * index; height: parent.height + 2 * index
                radius: 12 + index; color: "black"; opacity: 0.28 / 3
            }
        }
        Rectangle {
            id: glass
            anchors.fill: parent
            radius: 12
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
            clip: true
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(20 / 255, 20 / 255, 26 / 255, 0.82) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.86) }
            }
            Rectangle {
                width: parent.width; height: parent.height * 0.55; radius: 12
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.07) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Qt.rgba(1, 1, 1, button.pressed ? 0.08 : (button.hovered ? 0.04 : 0))
            }
            Rectangle {
                objectName: "glassShine"
                visible: sweep.running
                width: parent.width; height: parent.height
                x: (2.4 * button.shine - 1.2) * parent.width
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.18; color: "transparent" }
                    GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.18) }
                    GradientStop { position: 0.82; color: "transparent" }
                }
            }
        }
        FocusRing {
            objectName: "glassFocusRing"
            visible: button.visualFocus
            controlRadius: 12
        }
    }

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 28)
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: button.iconText
                size: 15
                color: Qt.rgba(1, 1, 1, 0.88)
            }
            AppText {
                objectName: "glassLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, button.width - 28 - 23)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: button.label
                font.pixelSize: 13
                font.weight: 600
                font.letterSpacing: 0.2
                color: Qt.rgba(1, 1, 1, 0.92)
            }
            AppText {
                objectName: "glassDetail"
                visible: button.detail !== ""
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 2
                width: Math.max(0, Math.min(implicitWidth, button.width - 28 - x))
                elide: Text.ElideRight
                maximumLineCount: 1
                text: button.detail
                font.pixelSize: 13
                font.letterSpacing: 0.2
                color: Qt.rgba(1, 1, 1, 0.52)
            }
        }
    }
}
