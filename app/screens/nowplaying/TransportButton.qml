import QtQuick
import Korvanta.Ui

// The kit's round icon button as the transport draws it: the icon in the
// on-surface colour, pressed down a little while held. Always enabled, so
// previous and next also act on an unsupported item and during a gap.
AppIconButton {
    id: button
    implicitWidth: 56
    implicitHeight: implicitWidth
    size: 28
    color: Theme.onSurface
    scale: pressed ? 0.94 : 1.0
    Behavior on scale { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
}
