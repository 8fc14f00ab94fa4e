import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// A labelled setting slider with its step buttons. The value text shows the
// stored value; the track a copy clamped to its range. A release (the
// handle let go) is what sends.
ColumnLayout {
    id: slider

    required property SettingSliderModel model
    property string glyph: ""

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Icon { glyph: slider.glyph; size: 18; color: Theme.onSurfaceVariant }
        AppText { text: slider.model.label; Layout.fillWidth: true }
        TactileStepButton {
            objectName: "lessButton"
            glyph: "\ue15b"
            tooltip: "Less"
            enabled: slider.model.canLess
            onClicked: slider.model.less()
        }
        AppText {
            objectName: "valueText"
            text: slider.model.valueText
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignHCenter
            font.weight: Font.Bold
        }
        TactileStepButton {
            objectName: "moreButton"
            glyph: "\ue145"
            tooltip: "More"
            enabled: slider.model.canMore
            onClicked: slider.model.more()
        }
    }
    Slider {
        id: track
        objectName: "track"
        Layout.fillWidth: true
        from: slider.model.from
        to: slider.model.to
        stepSize: slider.model.stopSize
        snapMode: slider.model.stopSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        // Set from the model, never bound: a drag writes the value itself.
        Component.onCompleted: value = slider.model.sliderValue
        onMoved: slider.model.move(value)
        onPressedChanged: if (!pressed) slider.model.release(value)
    }
    Connections {
        target: slider.model
        function onChanged() {
            if (!track.pressed) track.value = slider.model.sliderValue
        }
    }
}
