import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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
    anchors.centerIn: Overlay.overlay
    title: model.title
    // Set, not taken from the text: the title follows the dialog's width,
    // and a width from the content would loop through it.
    width: dialogWidth
    Label { width: parent.width; wrapMode: Text.Wrap; text: confirm.model.message; color: Theme.onSurfaceVariant }
    footer: DialogButtonBox {
        background: Item {}
        Button { objectName: "confirmCancel"; text: "Cancel"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        Button {
            objectName: "confirmYes"
            text: confirm.model.actionLabel
            flat: confirm.model.destructive
            highlighted: !confirm.model.destructive
            Material.foreground: confirm.model.destructive ? Theme.error : Theme.onSurface
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: confirm.model.confirm()
}
