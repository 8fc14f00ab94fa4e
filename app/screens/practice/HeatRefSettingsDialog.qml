import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One heat reference's overrides of its round's fade and breaks. The fade
// is sent as it changes, the breaks on "Save"; a refusal shows here and the
// dialog stays.
AppDialog {
    id: dialog
    objectName: "heatRefSettingsDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property HeatRefSettingsModel model

    modal: true
    width: Math.min(parent ? parent.width - 32 : 480, 528)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    title: dialog.model ? dialog.model.roundName : ""
    titleName: "refRoundName"
    subtitle: "Heat overrides for this round"
    headerGlyph: "\ue429"
    showClose: true

    contentItem: Loader {
        active: dialog.model !== null
        // A short window scrolls it in the dialog's frame.
        sourceComponent: ColumnLayout {
            objectName: "refSettingsContent"
            implicitWidth: 480
            spacing: 8
            AppText {
                text: "Per-slot settings inside the round still win — these only override the round-level defaults for THIS heat."
                wrapMode: Text.WordWrap
                color: Theme.onSurfaceVariant
                Layout.fillWidth: true
            }
            CustomToggleRow {
                objectName: "customFade"
                glyph: "\ue3e9"
                label: "Custom fade for this round"
                checked: dialog.model.customFade
                onToggled: value => dialog.model.setCustomFade(value)
                Layout.fillWidth: true
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: readout.implicitHeight + 20
                radius: 8
                color: "transparent"
                border.color: Theme.outlineVariant
                RowLayout {
                    id: readout
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Icon { glyph: "\ue425"; size: 20; color: Theme.onSurfaceVariant }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        AppText { text: "Play time before fade starts"; font.weight: Font.DemiBold }
                        AppText {
                            objectName: "playTimeDetail"
                            text: dialog.model.playTimeDetail
                            font.pixelSize: Theme.bodySmall
                            color: Theme.onSurfaceVariant
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                    }
                    AppText {
                        objectName: "playTimeValue"
                        text: dialog.model.playTimeValue
                        font.family: Theme.monoFontFamily
                        font.weight: Font.Bold
                        color: Theme.accent
                    }
                }
            }
            SlotSlider {
                objectName: "fadeRamp"
                visible: dialog.model.customFade
                model: dialog.model.fadeSlider
                glyph: "\ue3e9"
                Layout.fillWidth: true
            }
            AppText {
                objectName: "fadeNote"
                text: dialog.model.fadeNote
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }
            CustomToggleRow {
                objectName: "customSpacer"
                glyph: "\ue036"
                label: "Custom spacer settings for this round"
                checked: dialog.model.customSpacer
                onToggled: value => dialog.model.setCustomSpacer(value)
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: dialog.model.customSpacer
                Layout.fillWidth: true
                spacing: 8
                AppSegmented {
                    objectName: "spacerModes"
                    model: ["Silent", "Filler", "Clap"]
                    glyphs: ["\ue04f", "\ue030", "\ue925"]
                    currentIndex: ["silent", "filler", "clap"].indexOf(dialog.model.spacer.mode)
                    onActivated: index => dialog.model.spacer.chooseMode(["silent", "filler", "clap"][index])
                    Layout.fillWidth: true
                }
                SlotSlider {
                    objectName: "spacerLength"
                    model: dialog.model.lengthSlider
                    glyph: dialog.model.lengthIcon
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: dialog.model.spacer.mode === "filler"
                    Layout.fillWidth: true
                    spacing: 8
                    AppText { text: "Filler audio"; font.weight: Font.DemiBold }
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
                            onClicked: dialog.viewModels.pickRefFiller(dialog.contentItem, dialog.model)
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
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        AppText { text: "Count-in beeps"; font.weight: Font.DemiBold }
                        AppText {
                            objectName: "beepsLine"
                            text: dialog.model.spacer.beepsLine
                            color: Theme.onSurfaceVariant
                        }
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
                objectName: "spacerNote"
                text: dialog.model.spacerNote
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
        AppButton { text: "Close"; kind: "text"; onClicked: dialog.close() },
        AppButton {
            objectName: "saveButton"
            text: "Save"
            kind: "filled"
            enabled: dialog.model !== null && !dialog.model.saving
            onClicked: dialog.model.save()
        }
    ]
}
