import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// How long one dance's songs play: like the social, full songs, or its own
// cap. Saved once.
AppDialog {
    id: dialog
    objectName: "danceCapDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property DanceCapDialogModel model

    title: model ? model.title : ""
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
            spacing: 4
            Repeater {
                model: [["inherit", dialog.model.inheritLabel], ["fullSong", "Play full songs"],
                        ["custom", "Custom cap for this dance"]]
                AppRadioButton {
                    required property var modelData
                    objectName: "capMode_" + modelData[0]
                    text: modelData[1]
                    checked: dialog.model.mode === modelData[0]
                    onClicked: dialog.model.choose(modelData[0])
                }
            }
            ColumnLayout {
                visible: dialog.model.mode === "custom"
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                SlotSlider { objectName: "playTime"; model: dialog.model.playSlider; Layout.fillWidth: true }
                SlotSlider { objectName: "fadeLength"; model: dialog.model.fadeSlider; Layout.fillWidth: true }
            }
            AppText {
                objectName: "capHint"
                text: dialog.model.hint
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
                wrapMode: Text.WordWrap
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
            objectName: "saveCap"
            text: "Save"
            kind: "filled"
            enabled: dialog.model !== null && !dialog.model.saving
            onClicked: dialog.model.save()
        }
    ]
}
