import QtQuick
import QtQuick.Controls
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
        Text {
            Layout.fillWidth: true
            text: field.label
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurface
        }
        Text {
            objectName: "sliderValue"
            text: field.valueText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Bold
            color: Theme.primary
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
        ToolTip.visible: pressed
        ToolTip.text: field.valueText
        onMoved: field.moved(value)
    }
}
