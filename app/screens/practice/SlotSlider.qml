import QtQuick
import Korvanta.Ui
import Korvanta.Practice

// A setting of a practice dialog on the kit's one length-and-value control.
// The value text shows the stored value; the track a copy clamped to its
// range. A release (the handle let go) is what sends.
AppDurationField {
    id: slider

    required property SettingSliderModel model

    label: model.label
    valueText: model.valueText
    value: model.sliderValue
    from: model.from
    to: model.to
    stepSize: model.stopSize
    canLess: model.canLess
    canMore: model.canMore
    ownSteps: true
    onLess: model.less()
    onMore: model.more()
    onMoved: v => model.move(v)
    onCommitted: v => model.release(v)
}
