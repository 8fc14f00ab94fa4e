import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// The name of something of the user's own, on a prompt whose model lives
// with the session: the room or page that asked may go while it is open.
PromptTextDialog {
    id: prompt
    required property NamePrompt model
    objectName: model ? model.viewName : "namePrompt"
    title: model ? model.title : ""
    hint: model ? model.hint : ""
    initial: model ? model.initial : ""
    submitLabel: model ? model.submitLabel : "Save"
    onFinished: result => {
        if (!prompt.model) return
        prompt.model.popupClosing()
        if (result === null) prompt.model.dismiss()
        else prompt.model.submit(result)
    }
    Component.onCompleted: if (model) model.popupShown()
    Connections {
        target: prompt
        function onClosed() { if (prompt.model) prompt.model.popupClosed() }
    }
}
