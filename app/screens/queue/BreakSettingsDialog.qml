import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// One break's type, length or clap wait, its own filler and volume, and its
// count-in beeps, sent once by "Save".
AppDialog {
    id: dialog
    objectName: "breakSettingsDialog"

    required property BreakSettingsModel model

    title: "Break settings"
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

    component Note: AppText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
    component Heading: AppText {
        font.pixelSize: Theme.titleSmall
        font.weight: Font.Bold
        color: Theme.onSurface
    }

    contentItem: Flickable {
        id: dialogScroll
        objectName: "breakSettingsScroll"
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // On a short window the dialog scrolls: Tab brings each control in.
        FocusInView { flickable: dialogScroll }
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12
            Note { text: "Changes here apply to this break only. Other breaks and the room defaults are unaffected." }
            Heading { text: "Break type" }
            AppSegmented {
                objectName: "breakModes"
                model: ["Silent", "Filler", "Clap"]
                // Each type with its icon, the chosen one filled: as every
                // break type choice shows it.
                glyphs: ["\ue04f", "\ue030", "\ue925"]
                currentIndex: dialog.model.mode
                onActivated: index => dialog.model.setMode(index)
            }
            Note { objectName: "breakModeDescription"; text: dialog.model.modeDescription }
            AppDurationField {
                objectName: "breakLengthField"
                Layout.fillWidth: true
                label: dialog.model.lengthLabel
                value: dialog.model.lengthValue
                to: 300
                stepSize: 5
                valueText: dialog.model.lengthText
                onMoved: v => dialog.model.setLength(v)
            }
            Note {
                visible: dialog.model.mode === 2
                text: "Safety cap — if no clap is heard, advance after this long. Set to 0 to wait indefinitely (Skip always works)."
            }

            ColumnLayout {
                objectName: "breakFillerSection"
                visible: dialog.model.mode === 1
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "Filler audio" }
                Note { objectName: "breakFillerNote"; text: dialog.model.fillerNote }
                FillerSummaryCard {
                    visible: dialog.model.customFiller
                    Layout.fillWidth: true
                    iconText: dialog.model.fillerIcon
                    title: dialog.model.fillerTitle
                    detail: dialog.model.fillerDetail
                }
                FillerSameSongToggle {
                    visible: dialog.model.customFiller && dialog.model.folderFiller
                    sameSong: dialog.model.sameSong
                    onChosen: same => dialog.model.setSameSong(same)
                }
                AppDurationField {
                    objectName: "breakVolumeField"
                    Layout.fillWidth: true
                    label: dialog.model.volumeLabel
                    value: dialog.model.volumeValue
                    to: 100
                    stepSize: 5
                    valueText: dialog.model.volumeText
                    onMoved: v => dialog.model.setVolume(v)
                }
                AppButton {
                    objectName: "useRoomVolume"
                    visible: dialog.model.customVolume
                    kind: "text"
                    iconGlyph: "\ue5d5"
                    text: dialog.model.useRoomVolumeLabel
                    onClicked: dialog.model.useRoomVolume()
                }
                RowLayout {
                    spacing: 8
                    AppButton {
                        objectName: "pickFillerButton"
                        kind: "outlined"
                        iconGlyph: "\ue030"
                        text: dialog.model.pickButtonLabel
                        onClicked: dialog.model.pickFiller(dialog.contentItem)
                    }
                    AppButton {
                        objectName: "useRoomFiller"
                        visible: dialog.model.customFiller
                        kind: "text"
                        iconGlyph: "\ue5d5"
                        text: "Use room default"
                        onClicked: dialog.model.useRoomFiller()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Heading { text: "Count-in beeps" }
                    Note { objectName: "beepsText"; text: dialog.model.beepsText }
                }
                AppStepper {
                    objectName: "beepsStepper"
                    fewerName: "fewerBeeps"
                    moreName: "moreBeeps"
                    value: dialog.model.beeps
                    canFewer: dialog.model.canFewer
                    canMore: dialog.model.canMore
                    onFewer: dialog.model.fewer()
                    onMore: dialog.model.more()
                }
            }
        }
    }

    buttons: [
        AppButton { objectName: "cancelButton"; kind: "text"; text: "Cancel"; onClicked: dialog.close() },
        AppButton { objectName: "saveButton"; kind: "filled"; text: "Save"; onClicked: dialog.model.save() }
    ]
}
