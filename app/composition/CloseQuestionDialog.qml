import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// The question before the window closes over unfinished work. Only Quit
// answers yes; any other close keeps the app running.
AppDialog {
    id: question
    required property string text
    property DialogRoute route: null
    objectName: "closeQuestionDialog"
    modal: true
    title: "Quit Korvanta?"
    // Given, not taken from the wrapped text, whose width follows the
    // dialog's.
    contentWidth: 380
    // A stray Enter must not throw away the uploads.
    defaultButton: null
    AppText {
        objectName: "closeQuestionText"
        width: parent.width
        wrapMode: Text.Wrap
        text: question.text
        color: Theme.onSurfaceVariant
    }
    buttons: [
        AppButton { objectName: "closeKeepRunning"; text: "Keep running"; onClicked: question.reject() },
        AppButton {
            objectName: "closeQuit"
            kind: "text"
            destructive: true
            text: "Quit"
            // The answer closes the dialog with it.
            onClicked: question.route ? question.route.answer(true) : question.accept()
        }
    ]
}
