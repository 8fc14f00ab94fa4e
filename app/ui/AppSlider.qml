import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The style's slider with a handle whose halo is a plain circle: the
// style's halo is a ripple, which Qt Quick's software renderer paints at
// the window's corner and leaves there.
Slider {
    id: control

    handle: Item {
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 13
        implicitHeight: 13

        Rectangle {
            anchors.centerIn: parent
            width: 22
            height: 22
            radius: width / 2
            color: control.Material.highlightedRippleColor
            visible: control.pressed || control.visualFocus || (control.enabled && control.hovered)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            scale: control.pressed ? 1.5 : 1
            color: control.enabled ? control.Material.accentColor : control.Material.sliderDisabledColor
            Behavior on scale { NumberAnimation { duration: 250 } }
        }
    }
}
