import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Round transparent transport button; always enabled, so previous and next
// also act on an unsupported item and during a gap.
AbstractButton {
    id: button
    property string glyph
    property real iconSize: 28
    property color iconColor: Theme.onSurface
    property string tip
    implicitWidth: 56
    implicitHeight: implicitWidth
    scale: pressed ? 0.94 : 1.0
    Behavior on scale { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: tip
    ToolTip.delay: Theme.tooltipDelayMs
    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
    }
    contentItem: NpIcon { glyph: button.glyph; size: button.iconSize; color: button.iconColor }
}
