import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Account

// A question: any close but the yes button is a no. A destructive yes is a
// text button in the error colour, any other a filled one.
AppDialog {
    id: confirm
    required property ConfirmationModel model
    required property real dialogWidth
    objectName: "confirmDialog"
    modal: true
    title: model.title
    // Set, not taken from the text: the title follows the dialog's width,
    // and a width from the content would loop through it.
    width: dialogWidth
    // Each yes stops the music for a room or a device: only the yes itself
    // answers, never a stray Enter.
    defaultButton: null
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: confirm.model.message
        color: Theme.onSurfaceVariant
    }
    buttons: [
        AppButton { objectName: "confirmCancel"; text: "Cancel"; onClicked: confirm.reject() },
        AppButton {
            objectName: "confirmYes"
            text: confirm.model.actionLabel
            kind: confirm.model.destructive ? "text" : "filled"
            destructive: confirm.model.destructive
            onClicked: confirm.accept()
        }
    ]
    onAccepted: confirm.model.confirm()
}
