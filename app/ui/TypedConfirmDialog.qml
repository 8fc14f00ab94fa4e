import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// A question whose yes cannot be taken back: it says what is lost, and its
// yes ("Delete forever", in the error colours) stays disabled until the
// word is typed. `confirmed` carries what was typed; Cancel, Esc or a press
// beside it answer nothing.
AppDialog {
    id: dialog

    // What is lost, in a sentence or two.
    property string message: ""
    // The word that arms the yes, and whether its letter case counts.
    property string word: ""
    property bool ignoreCase: false
    // The field's hint; the word itself unless the question words it.
    property string hint: word
    property string confirmLabel: "Delete forever"
    // Armed by the typed word; a dialog whose model decides sets its own.
    property bool armed: confirmation.armed
    readonly property alias typed: field.text

    signal confirmed(string typed)

    function confirm() {
        if (!armed)
            return
        const text = field.text
        close()
        confirmed(text)
    }

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Given, not taken from the wrapped text, whose width follows the
    // dialog's; never wider than the window leaves.
    contentWidth: Math.min(360, (parent ? parent.width : 400) - 48 - 2 * sidePadding)
    // Only the armed yes answers, never a stray Enter.
    defaultButton: null
    onAboutToShow: field.text = ""
    onOpened: WindowDialogs.giveKeyboardAsItOpens(field)

    TypedConfirmation {
        id: confirmation
        word: dialog.word
        text: field.text
        ignoreCase: dialog.ignoreCase
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppText {
            objectName: "typedConfirmMessage"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: dialog.message
        }
        AppText {
            Layout.topMargin: 16
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Type " + dialog.word + " to confirm:"
            color: Theme.onSurfaceVariant
        }
        AppTextField {
            id: field
            objectName: "typedConfirmField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            placeholderText: dialog.hint
            onAccepted: dialog.confirm()
        }
    }
    buttons: [
        AppButton {
            objectName: "typedConfirmCancel"
            text: "Cancel"
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "typedConfirmYes"
            kind: "filled"
            destructive: dialog.armed
            enabled: dialog.armed
            text: dialog.confirmLabel
            onClicked: dialog.confirm()
        }
    ]
}
