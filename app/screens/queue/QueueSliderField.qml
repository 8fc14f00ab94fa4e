import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui

// A slider row of the queue's dialogs: every move only changes the dialog's
// working value; "Save" sends.
ColumnLayout {
    id: field

    property string label
    property real value: 0
    property real to: 1
    property real stepSize: 0
    property string valueText

    signal moved(real value)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        AppText {
            Layout.fillWidth: true
            text: field.label
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurface
        }
        AppText {
            objectName: "sliderValue"
            text: field.valueText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Bold
            color: Theme.accent
        }
    }
    Slider {
        objectName: "slider"
        Layout.fillWidth: true
        from: 0
        to: field.to
        stepSize: field.stepSize > 0 ? field.stepSize : 0
        snapMode: field.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: Math.max(0, Math.min(field.to, field.value))
        // The value drawn on the dark surface in the light tone of the seed.
        Material.accent: Theme.accent
        ToolTip.visible: pressed
        ToolTip.text: field.valueText
        onMoved: field.moved(value)
    }
}
