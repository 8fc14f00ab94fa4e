import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// The queue-wide fade: its own copy of the values, sent once by "Save".
AppDialog {
    id: dialog
    objectName: "fadeDialog"

    required property FadeDialogModel model

    title: "Fade"
    modal: true
    // The model decides the content's width from what the window leaves.
    width: model.contentWidth + leftPadding + rightPadding
    Binding {
        target: dialog.model
        property: "availableWidth"
        value: (dialog.parent ? dialog.parent.width : 0) - dialog.leftPadding - dialog.rightPadding
    }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: model.opened()
    // Once closed it goes, and its model with it.
    onClosed: model.closed()
    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    ColumnLayout {
        width: parent.width
        spacing: 14
        AppText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Each track fades to silence on a timer measured from its start. Songs shorter than the fade-start point play to their natural end."
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        AppDurationField {
            objectName: "fadeStartField"
            Layout.fillWidth: true
            label: "Fade start (from beginning of song)"
            value: dialog.model.startValue
            to: 600
            stepSize: 5
            valueText: dialog.model.startText
            onMoved: v => dialog.model.setStart(v)
        }
        AppDurationField {
            objectName: "fadeDurationField"
            Layout.fillWidth: true
            label: dialog.model.durationLabel
            value: dialog.model.durationValue
            to: 15
            stepSize: 0.5
            valueText: dialog.model.durationText
            onMoved: v => dialog.model.setDuration(v)
        }
        AppText {
            objectName: "fadeEnableNote"
            visible: dialog.model.showEnableNote
            text: "Set duration above 0 to enable the fade."
            font.pixelSize: Theme.bodySmall
            color: Theme.tertiary
        }
    }

    buttons: [
        AppButton { objectName: "cancelButton"; kind: "text"; text: "Cancel"; onClicked: dialog.close() },
        AppButton { objectName: "saveButton"; kind: "filled"; text: "Save"; onClicked: dialog.model.save() }
    ]
}
