import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The style's radio button with its halo as a plain circle: the style's
// halo is a ripple, which Qt Quick's software renderer paints at the
// window's corner and leaves there.
RadioButton {
    id: control

    indicator: RadioIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control

        Rectangle {
            anchors.centerIn: parent
            width: 28
            height: 28
            radius: width / 2
            z: -1
            color: control.checked ? control.Material.highlightedRippleColor : control.Material.rippleColor
            visible: control.down || control.visualFocus || control.hovered
        }
    }
}
