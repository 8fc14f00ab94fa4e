import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The round's fade: how long each dance plays before fading, and the ramp.
// Saved once; a failed save keeps the dialog and says why.
AppDialog {
    id: dialog
    objectName: "roundFadeDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property RoundFadeDialogModel model

    title: "Round fade"
    modal: true
    width: Math.min(parent ? parent.width - 32 : 460, 508)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    contentItem: Loader {
        active: dialog.model !== null
        sourceComponent: ColumnLayout {
            implicitWidth: 460
            spacing: 8
            AppText {
                text: "Play time controls how long each dance plays at full volume before the fade-out begins. Fade duration is how long the ramp takes after that. Both are snapshotted onto every queue item this round adds; individual slots can still override them."
                wrapMode: Text.WordWrap
                color: Theme.onSurfaceVariant
                Layout.fillWidth: true
            }
            Item { implicitHeight: 6 }
            CustomToggleRow {
                objectName: "customRoundFade"
                glyph: "\ue3e9"
                label: "Custom round fade"
                checked: dialog.model.custom
                onToggled: value => dialog.model.setCustom(value)
                Layout.fillWidth: true
            }
            SlotSlider {
                visible: dialog.model.custom
                model: dialog.model.playTimeSlider
                glyph: "\ue425"
                Layout.fillWidth: true
            }
            SlotSlider {
                visible: dialog.model.custom
                model: dialog.model.fadeSlider
                glyph: "\ue3e9"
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
            objectName: "saveButton"
            text: "Save"
            kind: "filled"
            enabled: dialog.model !== null && !dialog.model.saving
            onClicked: dialog.model.save()
        }
    ]
}
