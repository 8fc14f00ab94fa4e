import QtQuick
import Korvanta.Ui
import Korvanta.Queue

// Opens the queue panel's sheets and dialogs over the window. The panel's
// views call one function per action; the factory opens each view with a
// model the view owns. An open view stays when the panel is rebuilt (a
// resize across a layout's width), and goes when it closes.
Item {
    id: host
    objectName: "queueDialogHost"

    required property QueueDialogsFactory factory

    function openItemSettings(itemId) { return factory.openItemSettings(itemId, host) }
    function openBreakSettings(itemId) { return factory.openBreakSettings(itemId, host) }
    function openFadeDialog() { return factory.openFadeDialog(host) }
    function openSpacerDialog() { return factory.openSpacerDialog(host) }
    function openGroupSettings(kind, groupId) { return factory.openGroupSettings(kind, groupId, host) }
    function openAddSong() { factory.addSong(host) }
    function confirmClearQueue() { return factory.openClearQueue(host) }
    // The toolbar's menus, under `corner` (in the window); each goes with
    // `asker`, the button that opened it.
    function openPlayTypeMenu(toolbar, asker, corner) { return factory.openPlayTypeMenu(toolbar, asker, corner) }
    function openBreakMenu(toolbar, asker, corner) { return factory.openBreakMenu(toolbar, asker, host, corner) }
}
