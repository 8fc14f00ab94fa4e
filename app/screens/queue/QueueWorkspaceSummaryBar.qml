import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// Above the workspace's toolbar: the queue's counts and total time, and the
// way back to the compact console.
Item {
    id: summary
    objectName: "queueWorkspaceSummaryBar"

    required property QueueWorkspaceController workspace
    // The placement can go back to the compact console.
    property bool canClose: false
    signal closeWorkspace()

    function focusClose() { closeButton.forceActiveFocus(Qt.TabFocusReason) }

    implicitHeight: Math.max(36, metrics.height)
    height: visible ? implicitHeight : 0

    Rectangle {
        id: tile
        width: 36; height: 36; radius: 10
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.surfaceContainerHigh
        border.width: 1
        border.color: Theme.outlineVariant
        Icon { anchors.centerIn: parent; glyph: "\uf101"; size: 20; color: Theme.onSurfaceVariant }
    }
    AppText {
        id: heading
        anchors { left: tile.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
        text: "Queue workspace"
        font.pixelSize: Theme.titleMedium
        font.bold: true
        color: Theme.onSurface
    }
    Flow {
        id: metrics
        anchors { left: heading.right; leftMargin: 14; right: closeButton.visible ? closeButton.left : parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        spacing: 6
        Repeater {
            model: summary.workspace.metrics
            Rectangle {
                required property var modelData
                required property int index
                objectName: "workspaceMetric-" + index
                height: 28
                width: metricRow.implicitWidth + 20
                radius: 14
                color: Qt.alpha(Theme.surfaceContainerHigh, 0.78)
                border.width: 1
                border.color: Qt.alpha(Theme.outlineVariant, 0.8)
                Row {
                    id: metricRow
                    anchors.centerIn: parent
                    spacing: 5
                    Icon { glyph: modelData.icon; size: 14; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                    AppText { text: modelData.text; font.pixelSize: Theme.labelMedium; color: Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
    AppIconButton {
        id: closeButton
        objectName: "closeWorkspaceButton"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        visible: summary.canClose
        glyph: "\uf1cf"
        size: 20
        tooltip: "Return to compact console"
        onClicked: summary.closeWorkspace()
    }
}
