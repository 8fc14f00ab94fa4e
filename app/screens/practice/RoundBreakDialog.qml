import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The round's automatic breaks: before the first dance, between dances and
// after the last. Saved once; a failed save keeps the dialog and says why.
AppDialog {
    id: dialog
    objectName: "roundBreakDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property RoundBreakDialogModel model

    title: "Default break"
    modal: true
    width: Math.min(parent ? parent.width - 32 : 520, 568)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    contentItem: Loader {
        active: dialog.model !== null
        // A short window scrolls it in the dialog's frame.
        sourceComponent: ColumnLayout {
            objectName: "breakContent"
            implicitWidth: 520
            spacing: 8
            AppText {
                text: "When on, a break of this length is automatically inserted before the first dance, between each pair of dances, and after the last one. Individual slots can still override with their own break length."
                wrapMode: Text.WordWrap
                color: Theme.onSurfaceVariant
                Layout.fillWidth: true
            }
            CustomToggleRow {
                objectName: "automaticBreaks"
                glyph: "\ue036"
                label: "Automatic breaks"
                checked: dialog.model.on
                onToggled: value => dialog.model.setOn(value)
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: dialog.model.on
                Layout.fillWidth: true
                spacing: 8
                AppText { text: "Break type"; font.weight: Font.DemiBold }
                AppSegmented {
                    objectName: "breakModes"
                    model: ["Silent", "Filler", "Clap"]
                    glyphs: ["\ue04f", "\ue030", "\ue925"]
                    currentIndex: ["silent", "filler", "clap"].indexOf(dialog.model.spacer.mode)
                    onActivated: index => dialog.model.spacer.chooseMode(["silent", "filler", "clap"][index])
                    Layout.fillWidth: true
                }
                AppText {
                    text: dialog.model.modeLine
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                SlotSlider {
                    objectName: "breakLength"
                    model: dialog.model.lengthSlider
                    glyph: dialog.model.spacer.mode === "clap" ? "\ue425" : "\ue036"
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: dialog.model.spacer.mode === "filler"
                    Layout.fillWidth: true
                    spacing: 8
                    AppText { text: "Filler audio"; font.weight: Font.DemiBold }
                    AppText {
                        text: "Plays during the breaks instead of silence. Overrides the room's filler for breaks this round inserts."
                        color: Theme.onSurfaceVariant
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    FillerSummaryCard {
                        objectName: "fillerCard"
                        Layout.fillWidth: true
                        iconText: dialog.model.spacer.fillerIcon
                        title: dialog.model.spacer.fillerTitle
                        detail: dialog.model.spacer.fillerDetail
                    }
                    FillerSameSongToggle {
                        visible: dialog.model.spacer.fillerIsFolder
                        sameSong: dialog.model.spacer.sameSong
                        onChosen: same => dialog.model.spacer.setSameSong(same)
                    }
                    SlotSlider {
                        model: dialog.model.spacer.volumeSlider
                        glyph: "\ue04d"
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        spacing: 8
                        AppButton {
                            objectName: "pickFiller"
                            kind: "outlined"
                            iconGlyph: "\ue030"
                            text: dialog.model.spacer.pickFillerLabel
                            onClicked: dialog.viewModels.pickFiller(dialog.contentItem, dialog.model)
                        }
                        AppButton {
                            visible: !dialog.model.spacer.fillerIsNone
                            kind: "text"
                            iconGlyph: "\ue14c"
                            text: "Clear"
                            onClicked: dialog.model.spacer.clearFiller()
                        }
                    }
                }
                AppText { text: "Count-in beeps"; font.weight: Font.DemiBold }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppText {
                        objectName: "beepsLine"
                        text: dialog.model.spacer.beepsLine
                        Layout.fillWidth: true
                    }
                    AppStepper {
                        objectName: "beepsStepper"
                        fewerName: "fewerBeeps"
                        moreName: "moreBeeps"
                        value: dialog.model.spacer.beeps
                        canFewer: dialog.model.spacer.canFewer
                        canMore: dialog.model.spacer.canMore
                        onFewer: dialog.model.spacer.fewer()
                        onMore: dialog.model.spacer.more()
                    }
                }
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
