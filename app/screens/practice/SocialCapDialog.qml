import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// How long the social's songs play: to their end, or capped with a fade.
// Saved once.
AppDialog {
    id: dialog
    objectName: "socialCapDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property SocialCapDialogModel model

    title: "Song length"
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
            spacing: 8
            AppText {
                text: "Off = every song plays to its natural end. On = songs fade out after the play time so the mix keeps moving — individual dances can still override."
                color: Theme.onSurfaceVariant
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            CustomToggleRow {
                objectName: "capToggle"
                glyph: "\ue425"
                label: "Cap song length"
                checked: dialog.model.capped
                Layout.fillWidth: true
                onToggled: value => dialog.model.setCapped(value)
            }
            SlotSlider {
                objectName: "playTime"
                visible: dialog.model.capped
                model: dialog.model.playSlider
                Layout.fillWidth: true
            }
            SlotSlider {
                objectName: "fadeLength"
                visible: dialog.model.capped
                model: dialog.model.fadeSlider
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
            objectName: "saveSocialCap"
            text: "Save"
            kind: "filled"
            enabled: dialog.model !== null && !dialog.model.saving
            onClicked: dialog.model.save()
        }
    ]
}
