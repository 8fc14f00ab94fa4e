import QtQuick
import Korvanta.Ui
import Korvanta.Queue
import Korvanta.Room

// The room's queue panel in one of its places: the console, the narrow
// queue tab or the workspace. The console and the tab (never both on
// screen) show the room's panel controller, the workspace its own; each
// keeps its collapse, follow and drop state while the room lasts. Without
// the room's models (the frame shown on its own) the place shows its name.
Item {
    id: root

    required property RoomScope scope
    property bool workspaceMode: false
    // Given in the console (opens the workspace) and in the workspace (closes it).
    property var onOpenWorkspace: null
    property var onCloseWorkspace: null
    // Shows the room's music (the narrow layout's Music tab).
    property var onOpenMusic: null
    // The keyboard toggled the workspace: the panel's own toggle takes the focus.
    property bool focusWorkspaceToggle: false
    // False while the room is still being made: the place stands empty
    // until its turn comes (the panel's rows are the costliest part of a
    // room), then the panel is made and kept.
    property bool made: true
    // The panel's rows come a turn after the panel.
    property bool rowsMade: true

    readonly property QueuePanelController controller: !scope ? null
                                                       : workspaceMode ? scope.queueWorkspace : scope.queue

    objectName: workspaceMode ? "queuePanelWorkspace" : "queuePanel"

    Loader {
        anchors.fill: parent
        active: root.made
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
            rowsMade: root.rowsMade
            // The panel on screen is where the library aims its fly-to-queue.
            Component.onCompleted: if (root.scope && root.scope.queuePanels) root.scope.queuePanels.attachAnchor(this)
            Component.onDestruction: if (root.scope && root.scope.queuePanels) root.scope.queuePanels.detachAnchor(this)
        }
    }
    Component {
        id: placeholder
        PanePlaceholder { title: "Queue"; iconText: "\ue03d" }
    }
}
