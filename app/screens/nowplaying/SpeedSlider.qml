import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.NowPlaying

// Readout with one-percent steps over the speed slider. Dragging sets the
// speed locally; the release commits it to the room.
ColumnLayout {
    id: speed
    required property NowPlayingViewModel vm
    property bool hero: false
    readonly property bool on: vm.speedEnabled
    spacing: 2
    RowLayout {
        Layout.fillWidth: true
        AppIconButton {
            implicitWidth: speed.hero ? 56 : 32; implicitHeight: implicitWidth; size: 20; glyph: "\ue15b"; tooltip: "Slower (−1%)"
            enabled: speed.on
            onClicked: speed.vm.stepSpeed(-1)
        }
        Column {
            Layout.fillWidth: true
            AppText {
                objectName: "speedReadout"
                anchors.horizontalCenter: parent.horizontalCenter
                text: speed.hero ? speed.vm.heroSpeed : speed.vm.speedReadout
                font.family: Theme.monoFontFamily
                font.bold: true
                font.pixelSize: speed.hero ? 26 : Theme.bodyMedium
                color: speed.on ? Theme.onSurface : Theme.onSurfaceVariant
                ToolTip.visible: readoutTap.containsMouse
                ToolTip.text: "Double-tap to reset to 1.00×"
                MouseArea {
                    id: readoutTap
                    anchors.fill: parent
                    hoverEnabled: true
                    onDoubleClicked: speed.vm.resetSpeed()
                }
            }
            AppText {
                visible: speed.hero
                anchors.horizontalCenter: parent.horizontalCenter
                text: "SPEED"
                font.pixelSize: Theme.labelSmall
                color: Theme.onSurfaceVariant
            }
        }
        AppIconButton {
            implicitWidth: speed.hero ? 56 : 32; implicitHeight: implicitWidth; size: 20; glyph: "\ue145"; tooltip: "Faster (+1%)"
            enabled: speed.on
            onClicked: speed.vm.stepSpeed(1)
        }
    }
    AppSlider {
        objectName: "speedSlider"
        Layout.fillWidth: true
        // As high as its thumb: the style's 48 px touch height left an empty
        // band under the track, above the footnote's own reserved space.
        Layout.preferredHeight: 32
        from: speed.vm.minSpeed; to: speed.vm.maxSpeed; stepSize: speed.vm.speedStep
        value: speed.vm.sliderSpeed
        enabled: speed.on
        onMoved: speed.vm.dragSpeed(value)
        onPressedChanged: {
            if (pressed)
                speed.vm.beginSpeedDrag()
            else
                speed.vm.releaseSpeed(value)
        }
        ToolTip.visible: pressed
        ToolTip.text: speed.hero ? speed.vm.heroSpeed : speed.vm.speedPercent
    }
}
