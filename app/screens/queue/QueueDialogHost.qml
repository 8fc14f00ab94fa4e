import QtQuick
import Korvanta.Ui
import Korvanta.Queue

// Opens the queue panel's sheets and dialogs over the window. The panel
// calls one function per action; each view gets its own model from the
// panel's dialogs factory and goes away when it closes.
Item {
    id: host
    objectName: "queueDialogHost"

    required property QueuePanelController controller
    readonly property QueueDialogsFactory factory: QueueDialogs.forPanel(controller)

    // Popups sit in the window's overlay, above every page.
    function _open(component, properties) {
        const view = component.createObject(host.Window.window ? host.Window.window.contentItem : host,
                                            properties)
        if (view === null) {
            console.warn("[queue] a dialog did not load:", component.errorString())
            return null
        }
        view.open()
        return view
    }
    function _withModel(component, model) {
        if (!model) return null
        // The view releases its model when it goes.
        const view = _open(component, { model: model })
        if (view === null) model.release()
        return view
    }

    function openItemSettings(itemId) {
        return factory ? _withModel(itemSettingsSheet, factory.itemSettings(itemId, host)) : null
    }
    function openBreakSettings(itemId) {
        return factory ? _withModel(breakSettingsDialog, factory.breakSettings(itemId, host)) : null
    }
    function openFadeDialog() {
        return factory ? _withModel(fadeDialog, factory.fadeDialog(host)) : null
    }
    function openSpacerDialog() {
        return factory ? _withModel(spacerDialog, factory.spacerDialog(host)) : null
    }
    function openRoundSheet(roundId) {
        return factory ? _withModel(roundSheet, factory.roundSheet(roundId, host)) : null
    }
    function openSocialSheet(socialId) {
        return factory ? _withModel(socialSheet, factory.socialSheet(socialId, host)) : null
    }
    function openAddSong() {
        if (factory) factory.addSong(host)
    }
    function confirmClearQueue() {
        if (controller.queueLength === 0) return null
        return _open(clearQueueDialog, { controller: controller, message: controller.clearQueueMessage,
                                         routes: factory ? factory.routes : null })
    }

    Component { id: itemSettingsSheet; QueueItemSettingsSheet {} }
    Component { id: breakSettingsDialog; BreakSettingsDialog {} }
    Component { id: fadeDialog; FadeDialog {} }
    Component { id: spacerDialog; SpacerDialog {} }
    Component { id: roundSheet; RoundSheet {} }
    Component { id: socialSheet; SocialSheet {} }
    Component { id: clearQueueDialog; ClearQueueDialog {} }
}
