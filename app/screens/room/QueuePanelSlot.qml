import QtQuick

// Where the room's queue panel sits: in the console, in the narrow queue
// tab and in the workspace. The queue screen's `QueuePanel` takes this
// slot's place with the same settings.
PanePlaceholder {
    id: root

    property bool workspaceMode: false
    // Given in the console (opens the workspace) and in the workspace (closes it).
    property var onOpenWorkspace: null
    property var onCloseWorkspace: null

    objectName: workspaceMode ? "queuePanelWorkspace" : "queuePanel"
    title: "Queue"
    iconText: "\ue03d"
}
