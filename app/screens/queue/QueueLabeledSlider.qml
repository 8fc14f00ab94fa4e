import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui

// A slider row of the queue's sheets: label, value text, an optional "Reset",
// and a slider whose gesture ends once per drag, tap or key step. While the
// thumb moves only `sliding` fires; `slideEnded` fires once when it stops, so
// the owner sends one command per gesture.
ColumnLayout {
    id: row

    property string label
    property bool overridden: false
    property real value: 0
    property real from: 0
    property real to: 1
    // Below or at 0: a continuous slider.
    property real stepSize: 0
    property string valueText
    property bool showReset: false

    signal sliding(real value)
    signal slideEnded(real value)
    signal reset()

    spacing: 0

    readonly property color labelColor: enabled ? Theme.onSurface : Qt.alpha(Theme.onSurfaceVariant, 0.6)

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        AppText {
            Layout.fillWidth: true
            text: row.label
            font.pixelSize: Theme.bodyMedium
            color: row.labelColor
        }
        AppText {
            objectName: "sliderValue"
            text: row.valueText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Bold
            color: !row.enabled ? row.labelColor : row.overridden ? Theme.accent : Theme.onSurface
        }
        AppButton {
            id: reset
            objectName: "sliderReset"
            visible: row.showReset
            kind: "text"
            implicitHeight: 32
            text: "Reset"
            onClicked: row.reset()
        }
    }
    AppSlider {
        id: slider
        objectName: "slider"
        Layout.fillWidth: true
        from: row.from
        to: row.to
        stepSize: row.stepSize > 0 ? row.stepSize : 0
        snapMode: row.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: Math.max(row.from, Math.min(row.to, row.value))
        enabled: row.enabled
        // The value drawn on the dark surface in the light tone of the seed.
        Material.accent: Theme.accent
        ToolTip.visible: pressed
        ToolTip.text: row.valueText
        // A key step moves without a press: it is a whole gesture.
        onMoved: pressed ? row.sliding(value) : row.slideEnded(value)
        onPressedChanged: if (!pressed) row.slideEnded(value)
    }
}
