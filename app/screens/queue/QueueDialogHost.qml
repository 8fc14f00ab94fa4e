import QtQuick
import Korvanta.Ui
import Korvanta.Queue

// Opens the queue panel's sheets and dialogs over the window. The panel
// calls one function per action; the panel's dialogs factory opens each
// view with a model the view owns. An open view stays when the panel is
// rebuilt (a resize across a layout's width), and goes when it closes.
Item {
    id: host
    objectName: "queueDialogHost"

    required property QueuePanelController controller
    readonly property QueueDialogsFactory factory: QueueDialogs.forPanel(controller)

    function openItemSettings(itemId) {
        return factory ? factory.openItemSettings(itemId, host) : null
    }
    function openBreakSettings(itemId) {
        return factory ? factory.openBreakSettings(itemId, host) : null
    }
    function openFadeDialog() {
        return factory ? factory.openFadeDialog(host) : null
    }
    function openSpacerDialog() {
        return factory ? factory.openSpacerDialog(host) : null
    }
    function openRoundSheet(roundId) {
        return factory ? factory.openRoundSheet(roundId, host) : null
    }
    function openSocialSheet(socialId) {
        return factory ? factory.openSocialSheet(socialId, host) : null
    }
    function openAddSong() {
        if (factory) factory.addSong(host)
    }
    function confirmClearQueue() {
        return factory ? factory.openClearQueue(host) : null
    }
}
