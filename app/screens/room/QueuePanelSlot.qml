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

    required property QueuePanelFactory queuePanels
    property bool workspaceMode: false
    // Given in the console (opens the workspace) and in the workspace (closes it).
    property var onOpenWorkspace: null
    property var onCloseWorkspace: null
    // Shows the room's music (the narrow layout's Music tab).
    property var onOpenMusic: null
    // The keyboard toggled the workspace: the panel's own toggle takes the focus.
    property bool focusWorkspaceToggle: false

    // Made once, by a call and not in a binding (a binding makes another
    // one each time what it reads changes), once the place is complete (its
    // mode set); the place owns it.
    readonly property QueuePanelController controller: made.controller
    QtObject {
        id: made
        property QueuePanelController controller: null
    }
    Component.onCompleted: {
        if (root.queuePanels)
            made.controller = root.queuePanels.create(root.workspaceMode, root)
    }

    objectName: workspaceMode ? "queuePanelWorkspace" : "queuePanel"

    Loader {
        anchors.fill: parent
        sourceComponent: root.controller ? realPanel : placeholder
    }
    Component {
        id: realPanel
        QueuePanel {
            controller: root.controller
            openWorkspace: root.onOpenWorkspace
            closeWorkspace: root.onCloseWorkspace
            openMusic: root.onOpenMusic
            focusWorkspaceToggle: root.focusWorkspaceToggle
            // The panel on screen is where the library aims its fly-to-queue.
            Component.onCompleted: root.queuePanels.attachAnchor(this)
            Component.onDestruction: root.queuePanels.detachAnchor(this)
        }
    }
    Component {
        id: placeholder
        PanePlaceholder { title: "Queue"; iconText: "\ue03d" }
    }
}
