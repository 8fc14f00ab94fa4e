import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// The queue-wide break defaults: the length the break button adds and the
// filler music breaks play, sent once by "Save".
AppDialog {
    id: dialog
    objectName: "spacerDialog"

    required property SpacerDialogModel model

    title: "Spacer"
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

    contentItem: Flickable {
        id: dialogScroll
        objectName: "spacerScroll"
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
            Note { text: "Default length used when you tap the spacer button to insert a break between songs." }
            AppDurationField {
                objectName: "spacerLengthField"
                Layout.fillWidth: true
                label: "Default duration"
                value: dialog.model.lengthValue
                to: 300
                stepSize: 5
                valueText: dialog.model.lengthText
                onMoved: v => dialog.model.setLength(v)
            }
            AppText {
                text: "Filler audio"
                font.pixelSize: Theme.titleSmall
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            Note { text: "Plays during the gap instead of silence. Faded in and out so transitions stay smooth. Upload tracks only in v1." }
            FillerSummaryCard {
                objectName: "spacerFillerCard"
                Layout.fillWidth: true
                iconText: dialog.model.fillerIcon
                title: dialog.model.fillerTitle
                detail: dialog.model.fillerDetail
            }
            FillerSameSongToggle {
                visible: dialog.model.folderFiller
                sameSong: dialog.model.sameSong
                onChosen: same => dialog.model.setSameSong(same)
            }
            AppDurationField {
                objectName: "spacerVolumeField"
                visible: dialog.model.hasFiller
                Layout.fillWidth: true
                label: "Filler volume"
                value: dialog.model.volumeValue
                to: 100
                stepSize: 5
                valueText: dialog.model.volumeText
                onMoved: v => dialog.model.setVolume(v)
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
                    objectName: "clearFillerButton"
                    visible: dialog.model.hasFiller
                    kind: "text"
                    iconGlyph: "\ue14c"
                    text: "Clear"
                    onClicked: dialog.model.clearFiller()
                }
            }
        }
    }

    buttons: [
        AppButton { objectName: "cancelButton"; kind: "text"; text: "Cancel"; onClicked: dialog.close() },
        AppButton { objectName: "saveButton"; kind: "filled"; text: "Save"; onClicked: dialog.model.save() }
    ]
}
