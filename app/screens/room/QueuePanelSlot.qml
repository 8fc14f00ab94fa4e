import QtQuick
import Korvanta.Ui
import Korvanta.Queue

// The room's queue panel in one of its places: the console, the narrow
// queue tab or the workspace. Each place has its own controller (collapse,
// follow and drop state), made by the panel factory and owned by this slot,
// so it goes when the place does. Without a factory (the frame shown on its
// own) the place shows its name.
Item {
    id: root

    property bool workspaceMode: false
    // Given in the console (opens the workspace) and in the workspace (closes it).
    property var onOpenWorkspace: null
    property var onCloseWorkspace: null
    // Shows the room's music (the narrow layout's Music tab).
    property var onOpenMusic: null
    // The queue panel factory (`create(workspaceMode, owner)`), or null.
    property var queuePanels: null

    // Made once, by a call and not in a binding (a binding makes another
    // one each time what it reads changes), from the first factory the
    // place has once it is complete (its mode set); the place owns it.
    readonly property QueuePanelController controller: made.controller
    QtObject {
        id: made
        property bool complete: false
        property QueuePanelController controller: null
    }
    function makeController() {
        if (made.complete && !made.controller && root.queuePanels)
            made.controller = root.queuePanels.create(root.workspaceMode, root)
    }
    Component.onCompleted: { made.complete = true; makeController() }
    onQueuePanelsChanged: makeController()

    objectName: workspaceMode ? "queuePanelWorkspace" : "queuePanel"

    Loader {
        anchors.fill: parent
        sourceComponent: root.controller ? realPanel : placeholder
    }
    // The panel on screen is where the library aims its fly-to-queue.
    function canAnchor() { return root.queuePanels && typeof root.queuePanels.attachAnchor === "function" }
    Component {
        id: realPanel
        QueuePanel {
            controller: root.controller
            openWorkspace: root.onOpenWorkspace
            closeWorkspace: root.onCloseWorkspace
            openMusic: root.onOpenMusic
            Component.onCompleted: if (root.canAnchor()) root.queuePanels.attachAnchor(this)
            Component.onDestruction: if (root.canAnchor()) root.queuePanels.detachAnchor(this)
        }
    }
    Component {
        id: placeholder
        PanePlaceholder { title: "Queue"; iconText: "\ue03d" }
    }
}
