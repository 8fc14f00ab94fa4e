import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// "Clear the queue?": yes clears the room's queue, anything else keeps it.
AppDialog {
    id: dialog
    objectName: "clearQueueDialog"

    required property ClearQueueModel model

    title: "Clear the queue?"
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

    AppText {
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.model.message
        font.pixelSize: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    buttons: [
        AppButton { objectName: "cancelButton"; kind: "text"; text: "Cancel"; onClicked: dialog.close() },
        AppButton {
            objectName: "clearQueueButton"
            kind: "tonal"
            destructive: true
            text: "Clear queue"
            onClicked: dialog.model.clear()
        }
    ]
}
