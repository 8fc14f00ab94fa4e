import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The tempo one dance's songs are nudged toward, or their natural rate.
// Saved once.
AppDialog {
    id: dialog
    objectName: "danceBpmDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property DanceBpmDialogModel model

    title: model ? model.title : ""
    modal: true
    width: Math.min(parent ? parent.width - 32 : 420, 468)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    contentItem: Loader {
        active: dialog.model !== null
        sourceComponent: ColumnLayout {
            spacing: 8
            AppText {
                text: "Songs this dance deals are speed-nudged toward this tempo (when their own BPM is known). Off = natural rate."
                color: Theme.onSurfaceVariant
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            CustomToggleRow {
                objectName: "bpmToggle"
                glyph: "\ue9e4"
                label: "Target tempo"
                checked: dialog.model.on
                Layout.fillWidth: true
                onToggled: value => dialog.model.setOn(value)
            }
            // A tempo on the kit's one value control, as the slot's target
            // tempo is: its steps for an exact number.
            SlotSlider {
                objectName: "bpmSlider"
                visible: dialog.model.on
                model: dialog.model.slider
                glyph: "\ue9e4"
                Layout.fillWidth: true
            }
            AppText {
                objectName: "saveError"
                visible: text !== ""
                text: dialog.model.error
                color: Theme.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    buttons: [
        AppButton { text: "Cancel"; kind: "text"; onClicked: dialog.close() },
        AppButton {
            objectName: "saveBpm"
            text: "Save"
            kind: "filled"
            enabled: dialog.model !== null && !dialog.model.saving
            onClicked: dialog.model.save()
        }
    ]
}
