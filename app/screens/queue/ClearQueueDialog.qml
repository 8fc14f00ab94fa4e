import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// "Clear the queue?": yes clears through the panel, anything else keeps it.
AppDialog {
    id: dialog
    objectName: "clearQueueDialog"

    required property QueuePanelController controller
    // The count when the question was asked.
    required property string message
    property RouteStack routes: null
    property int routeId: 0

    title: "Clear the queue?"
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: if (routes) routeId = routes.push("queue-clear")
    onClosed: {
        if (routes && routeId !== 0) routes.remove(routeId)
        dialog.destroy()
    }

    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        text: dialog.message
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    footer: DialogButtonBox {
        background: Item {}
        Button { objectName: "cancelButton"; text: "Cancel"; flat: true; onClicked: dialog.close() }
        Button {
            objectName: "clearQueueButton"
            text: "Clear queue"
            palette.button: Theme.errorContainer
            palette.buttonText: Theme.onErrorContainer
            onClicked: {
                dialog.close()
                // The panel goes with its view; a panel that left sends nothing.
                if (dialog.controller) dialog.controller.clearQueue()
            }
        }
    }
}
