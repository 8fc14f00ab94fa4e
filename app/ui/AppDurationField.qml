import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui

// The one editor of a length of time, in every dialog and sheet: its label
// and value over a slider, with a step either way for a precise value and
// an optional "Reset". A dialog's other ranged values (a filler's volume, a
// target tempo) take it too, so one dialog never mixes two slider looks. `moved` follows the thumb; `committed` fires once per
// gesture (a release, a key step, a step button, which moves one stop), so
// an owner that sends per change sends once.
ColumnLayout {
    id: field

    property string label
    // A Material Icons code point before the label, when the dialog shows one.
    property string glyph: ""
    property string valueText
    property real value: 0
    property real from: 0
    property real to: 1
    // One stop of the slider and of each step button; 0 or less: continuous
    // (the step buttons then move a hundredth of the range).
    property real stepSize: 0
    // A value set for this one item, not inherited: drawn in the accent.
    property bool overridden: false
    property bool showReset: false
    // The step buttons' own say; by default a step stays within the range.
    property bool canLess: value > from
    property bool canMore: value < to
    // When set, the step buttons only ask (less/more) and the owner moves.
    property bool ownSteps: false

    signal moved(real value)
    signal committed(real value)
    signal less()
    signal more()
    signal reset()

    readonly property real stop: stepSize > 0 ? stepSize : (to - from) / 100
    readonly property color labelColor: enabled ? Theme.onSurface : Qt.alpha(Theme.onSurfaceVariant, 0.6)

    function clamped(v) { return Math.max(from, Math.min(to, v)) }
    function step(direction) {
        if (ownSteps) {
            if (direction < 0) less(); else more()
            return
        }
        const v = clamped(Math.round((value + direction * stop) / stop) * stop)
        moved(v)
        committed(v)
    }

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Icon {
            visible: field.glyph !== ""
            glyph: field.glyph
            size: 18
            color: Theme.onSurfaceVariant
        }
        AppText {
            objectName: "durationLabel"
            Layout.fillWidth: true
            text: field.label
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodyMedium
            color: field.labelColor
        }
        AppButton {
            objectName: "durationReset"
            visible: field.showReset
            kind: "text"
            implicitHeight: 32
            text: "Reset"
            onClicked: field.reset()
        }
        AppStepButton {
            objectName: "durationLess"
            direction: -1
            tooltip: "Less"
            enabled: field.enabled && field.canLess
            onClicked: field.step(-1)
        }
        AppText {
            objectName: "durationValue"
            Layout.minimumWidth: 56
            horizontalAlignment: Text.AlignHCenter
            text: field.valueText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Bold
            color: !field.enabled ? field.labelColor : field.overridden ? Theme.accent : Theme.onSurface
        }
        AppStepButton {
            objectName: "durationMore"
            direction: 1
            tooltip: "More"
            enabled: field.enabled && field.canMore
            onClicked: field.step(1)
        }
    }
    AppSlider {
        id: track
        objectName: "durationTrack"
        Layout.fillWidth: true
        from: field.from
        to: field.to
        stepSize: field.stepSize > 0 ? field.stepSize : 0
        snapMode: field.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        enabled: field.enabled
        // The value drawn on the dark surface in the light tone of the seed.
        Material.accent: Theme.accent
        ToolTip.visible: pressed
        ToolTip.text: field.valueText
        // A key step moves without a press: it is a whole gesture.
        onMoved: {
            field.moved(value)
            if (!pressed) field.committed(value)
        }
        onPressedChanged: if (!pressed) field.committed(value)
    }
    // The owner's value while the thumb is not held; a drag writes its own.
    Binding {
        target: track
        property: "value"
        value: field.clamped(field.value)
        when: !track.pressed
        restoreMode: Binding.RestoreNone
    }
}
