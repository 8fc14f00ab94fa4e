import QtQuick
import QtQuick.Layouts
import Korvanta.Ui

// The one editor of a small count (count-in beeps): "Fewer", the number,
// "More". The owner keeps the count and its limits; the buttons only ask.
RowLayout {
    id: stepper

    property int value: 0
    property bool canFewer: value > 0
    property bool canMore: true
    // The names the buttons are found by.
    property string fewerName: "stepperFewer"
    property string moreName: "stepperMore"

    signal fewer()
    signal more()

    spacing: 8

    AppStepButton {
        objectName: stepper.fewerName
        direction: -1
        tooltip: "Fewer"
        enabled: stepper.enabled && stepper.canFewer
        onClicked: stepper.fewer()
    }
    AppText {
        objectName: "stepperValue"
        Layout.preferredWidth: 22
        horizontalAlignment: Text.AlignHCenter
        text: stepper.value
        font.family: Theme.monoFontFamily
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.Bold
        color: stepper.enabled ? Theme.onSurface : Qt.alpha(Theme.onSurfaceVariant, 0.6)
    }
    AppStepButton {
        objectName: stepper.moreName
        direction: 1
        tooltip: "More"
        enabled: stepper.enabled && stepper.canMore
        onClicked: stepper.more()
    }
}
