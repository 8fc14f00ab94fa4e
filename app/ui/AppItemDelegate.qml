import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A list row or rail destination: the style's row with its hover, focus and
// press tint drawn as a plain rectangle. The style's own feedback is a
// ripple, which Qt Quick's software renderer paints at the window's corner
// and leaves there.
ItemDelegate {
    id: control

    background: Rectangle {
        implicitHeight: control.Material.delegateHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"

        Rectangle {
            anchors.fill: parent
            color: control.Material.rippleColor
            visible: control.enabled && (control.down || control.visualFocus || control.hovered)
        }
    }
}
