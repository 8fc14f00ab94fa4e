import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The style's switch, drawn the same on every renderer: its halo a plain
// circle (the style's is a ripple, which Qt Quick's software renderer paints
// at the window's corner and leaves there) and its handle flat where the
// software renderer draws (the style lifts it with a shader shadow, which
// that renderer cannot draw: the handle would vanish).
Switch {
    id: control

    indicator: SwitchIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control
        Material.elevation: GraphicsInfo.api === GraphicsInfo.Software ? 0 : 1

        Rectangle {
            x: parent.handle.x + parent.handle.width / 2 - width / 2
            y: parent.handle.y + parent.handle.height / 2 - height / 2
            width: 28
            height: 28
            radius: width / 2
            color: control.checked ? control.Material.highlightedRippleColor : control.Material.rippleColor
            visible: control.enabled && (control.down || control.visualFocus || control.hovered)
        }
    }
}
