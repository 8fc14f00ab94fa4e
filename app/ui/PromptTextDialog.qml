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
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    // The prompt holds the focus, and the field within it decides who has
    // the keyboard (see onOpened). A menu that closes after its entry
    // opened the prompt hands the focus back to a popup that holds it; one
    // that holds none would lose the keyboard to the window's content.
    focus: true
    // The window's dialog host, when it opened the prompt.
    property DialogHost dialogs: null
    // What the prompt answers goes here too, when it has one.
    property DialogRoute route: null

    function submit() {
        if (settled) return
        settled = true
        const text = field.text.trim()
        // The answer before the close, which would answer nothing.
        if (route) route.answer(text)
        close()
        finished(text)
    }

    onAboutToShow: {
        settled = false
        field.text = initial
        // The field keeps its focus from the last time within the prompt,
        // which would give it the keyboard as the prompt opens, a touch
        // notwithstanding: onOpened decides anew.
        field.focus = false
    }
    // The field takes the keyboard as the prompt opens (the kit decides when),
    // so typing and Enter work at once.
    onOpened: {
        if (WindowDialogs.giveKeyboardAsItOpens(field))
            field.selectAll()
    }
    onClosed: {
        if (settled) return
        settled = true
        finished(null)
    }

    contentItem: AppTextField {
        id: field
        objectName: "promptField"
        placeholderText: prompt.hint
        focus: false
        onAccepted: prompt.submit()
    }

    buttons: [
        AppButton {
            objectName: "promptCancel"
            kind: "text"
            text: "Cancel"
            onClicked: prompt.close()
        },
        AppButton {
            objectName: "promptSubmit"
            kind: "filled"
            text: prompt.submitLabel
            onClicked: prompt.submit()
        }
    ]
}
