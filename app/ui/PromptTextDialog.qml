import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// A one-field text prompt. `finished` carries the entered text with the
// blanks around it removed, or null when the prompt is cancelled (Cancel, a
// tap beside the dialog or Esc). What an empty answer means is the caller's.
AppDialog {
    id: prompt

    property string hint: ""
    property string initial: ""
    property string submitLabel: "Save"
    property bool settled: false

    signal finished(var result)

    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    // The field gets the keyboard only when the user taps it, so a touch
    // keyboard does not cover the dialog as it opens.
    focus: false

    function submit() {
        if (settled) return
        settled = true
        const text = field.text.trim()
        close()
        finished(text)
    }

    onAboutToShow: {
        settled = false
        field.text = initial
    }
    onClosed: {
        if (settled) return
        settled = true
        finished(null)
    }

    contentItem: TextField {
        id: field
        objectName: "promptField"
        placeholderText: prompt.hint
        focus: false
        onAccepted: prompt.submit()
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "promptCancel"
            kind: "text"
            text: "Cancel"
            onClicked: prompt.close()
        }
        AppButton {
            objectName: "promptSubmit"
            kind: "filled"
            text: prompt.submitLabel
            onClicked: prompt.submit()
        }
    }
}
