import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// A song-length slider: the label and its value over the track; every move
// is stored at once.
ColumnLayout {
    id: slider

    required property SettingSliderModel model

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        AppText { text: slider.model.label; Layout.fillWidth: true }
        AppText {
            objectName: "capValue"
            text: slider.model.valueText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }
    }
    Slider {
        Layout.fillWidth: true
        from: slider.model.from
        to: slider.model.to
        stepSize: slider.model.stopSize
        snapMode: Slider.SnapAlways
        value: slider.model.sliderValue
        onMoved: slider.model.move(value)
    }
}
