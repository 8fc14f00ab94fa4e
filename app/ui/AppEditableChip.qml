import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A compact value pill; a customised value (one that departs from its
// default) reads stronger.
AbstractButton {
    id: chip

    property string label: ""
    // A Material Icons code point; empty for none.
    property string iconText: ""
    property int iconSize: 16
    property bool customized: false
    property string tooltip: ""
    // A long label (a folder's or a playlist's name) ends with an ellipsis
    // here instead of running past what holds the chip.
    property real maximumWidth: Infinity

    readonly property color foreground: customized ? Theme.onSurface : Theme.onSurfaceVariant

    implicitWidth: Math.min(maximumWidth, leftPadding + rightPadding + (iconText !== "" ? iconSize + 6 : 0)
                                          + chipLabel.implicitWidth)
    padding: 0
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true

    ToolTip.visible: tooltip !== "" && (hovered || pressAndHoldShown)
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: tooltip
    property bool pressAndHoldShown: false
    onPressAndHold: pressAndHoldShown = true
    onReleased: pressAndHoldShown = false

    // Enter opens it too, as Space does.
    Keys.onReturnPressed: (event) => { chip.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { chip.clicked(); event.accepted = true }

    contentItem: Row {
        spacing: 6
        Icon {
            visible: chip.iconText !== ""
            anchors.verticalCenter: parent.verticalCenter
            glyph: chip.iconText
            size: chip.iconSize
            color: chip.foreground
        }
        AppText {
            id: chipLabel
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, chip.availableWidth - (chip.iconText !== "" ? chip.iconSize + 6 : 0))
            elide: Text.ElideRight
            text: chip.label
            font.pixelSize: Theme.labelLarge
            font.weight: Font.DemiBold
            color: chip.foreground
        }
    }

    background: Rectangle {
        objectName: "chipBox"
        radius: 8
        color: chip.pressed ? Qt.lighter(Theme.surfaceContainerHigh, 1.25) : Theme.surfaceContainerHigh
        border.width: chip.customized ? 1.2 : 1
        border.color: chip.customized ? Theme.outline : Theme.outlineVariant
        FocusRing { visible: chip.visualFocus; controlRadius: parent.radius }
    }
}
