import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A round 40 px step button: filled with a strong icon when enabled, both
// dimmed to half when not.
AbstractButton {
    id: button

    property string glyph: ""
    property string tooltip: ""

    implicitWidth: 40
    implicitHeight: 40
    opacity: enabled ? 1.0 : 0.5
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: tooltip

    Keys.onReturnPressed: (event) => { button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { button.clicked(); event.accepted = true }

    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Theme.surfaceContainerHighest : Theme.surfaceContainerHigh
        FocusRing { visible: button.visualFocus; controlRadius: parent.radius }
    }
    contentItem: Icon {
        glyph: button.glyph
        size: 20
        color: Theme.onSurface
    }
}
