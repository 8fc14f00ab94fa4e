import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// The room's shared queue: toolbar, grouped rows, pinned group header, follow
// pill, error line and upload pill, the drop target for files from the file
// manager and, in the workspace, the summary bar and the side panel. Every
// decision lives in the controller; this file lays it out.
Item {
    id: panel
    objectName: "queuePanel"

    required property QueuePanelController controller
    // Actions of the placements (none where a placement has no such action).
    property var openWorkspace: null
    property var closeWorkspace: null
    property var openMusic: null
    // The host of the queue's dialogs and sheets; null shows none.
    property var dialogs: dialogHost
    // Anything with `pickAudioFiles(done)`; none uses the desktop's dialog.
    property var filePicker: null

    readonly property var rows: controller.rows
    // The dragged items as captured when the drag came in (folders marked),
    // shown in the hover gap.
    property var hoverItems: []
    readonly property alias list: reorderList.view
    // Read again when the queue empties or fills, not only with the width.
    readonly property int sidePanelWidth: {
        controller.queueEmpty
        return controller.sidePanelWidth(listArea.width)
    }

    function pickFiles() {
        const picker = filePicker ? filePicker : defaultPicker.item
        if (!picker) return
        picker.pickAudioFiles(files => panel.controller.filesPickedAt(files))
    }
    function openDialog(name, arg) {
        if (!panel.dialogs) return
        if (arg === undefined) panel.dialogs[name]()
        else panel.dialogs[name](arg)
    }

    QueueDialogHost {
        id: dialogHost
        controller: panel.controller
    }

    Loader {
        id: defaultPicker
        active: panel.filePicker === null
        sourceComponent: FilePicker {}
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    // Files from the file manager. The kit's target, not a DropArea: the
    // library's targets hear the same drag.
    DropTarget {
        id: dropTarget
        objectName: "queueDropTarget"
        anchors.fill: parent
        function localY(point) { return panel.mapFromItem(null, point.x, point.y).y }
        onDragEntered: (point) => {
            const names = []
            const items = OsDropHover.captureHoverItems()
            for (let i = 0; i < items.length; ++i) names.push(items[i].name)
            panel.hoverItems = items
            panel.reportGeometry()
            panel.controller.dropEntered(localY(point), names)
        }
        // The open gap moves the rows: measure them again before each index.
        onDragUpdated: (point) => {
            panel.reportGeometry()
            panel.controller.dropMoved(localY(point))
        }
        onDragExited: panel.controller.dropExited()
        onDropped: (paths) => panel.controller.dropPaths(paths)
    }

    Column {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        spacing: 8

        QueueWorkspaceSummaryBar {
            visible: panel.controller.workspaceMode
            width: parent.width
            controller: panel.controller
            closeWorkspace: panel.closeWorkspace
        }

        QueueToolbar {
            width: parent.width
            controller: panel.controller
            openWorkspace: panel.openWorkspace
            closeWorkspace: panel.closeWorkspace
            onPickFiles: panel.pickFiles()
            onOpenDialog: (name) => panel.openDialog(name)
        }

        Item {
            visible: panel.controller.workspaceMode
            width: parent.width
            height: 10
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Theme.outlineVariant; opacity: 0.55 }
        }
    }

    // --- list area -------------------------------------------------------------
    Item {
        id: listArea
        objectName: "queueListArea"
        anchors { left: parent.left; right: parent.right; top: head.bottom; topMargin: 8; bottom: errorLine.visible ? errorLine.top : parent.bottom }

        AppEmptyState {
            anchors.centerIn: parent
            visible: panel.controller.hasRoom && panel.controller.queueEmpty
            maximumWidth: 420
            iconText: "\ue03d"
            title: "Queue is empty"
            message: "Add songs from Music, pick audio files from disk, or drop them here."
            Button {
                text: "Open Music"
                visible: typeof panel.openMusic === "function"
                onClicked: panel.openMusic()
            }
            Button { text: "Pick audio files"; flat: true; onClicked: panel.pickFiles() }
            Button { text: "Add break"; flat: true; onClicked: panel.controller.addBreak() }
        }

        Item {
            id: listStack
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: parent.width - (panel.sidePanelWidth > 0 ? panel.sidePanelWidth + 12 : 0)
            visible: !panel.controller.queueEmpty
            clip: true

            DeferrableReorderableList {
                id: reorderList
                objectName: "queueReorderList"
                anchors.fill: parent
                model: panel.rows
                // The row's loader carries its index, model and list.
                rowDelegate: QueueRowDelegate {
                    rowModel: parent ? parent.model : null
                    rowIndex: parent ? parent.index : -1
                    reorderView: parent ? parent.reorderView : null
                    owner: panel
                }
                onReorderStarted: panel.controller.reorderStarted()
                onReorderEnded: panel.controller.reorderEnded()
                onReorder: (from, to) => panel.controller.moveItem(from, to)
                Component.onCompleted: {
                    view.objectName = "queueList"
                    view.cacheBuffer = 400
                    view.footer = listFooter
                }
            }
            Component {
                id: listFooter
                // Room below the last row, so it can scroll up to the top edge.
                Item { width: panel.list.width; height: panel.list.height }
            }
            Connections {
                target: panel.list
                // Only the user's own drags and wheels stop following; the
                // panel's own contentY animation starts no movement.
                function onMovementStarted() { panel.controller.userScrolled() }
                function onContentYChanged() { panel.scheduleGeometry() }
                function onCountChanged() { panel.scheduleGeometry() }
                function onHeightChanged() { panel.scheduleGeometry() }
            }
            NumberAnimation {
                id: followAnimation
                target: panel.list
                property: "contentY"
                easing.type: Easing.InOutCubic
                onFinished: panel.settleOnActive()
            }

            // The pinned group header over the top edge.
            Rectangle {
                id: pinned
                objectName: "pinnedHeader"
                readonly property var header: panel.controller.pinnedHeader
                readonly property bool pinnedNow: header.title !== undefined
                // Fades in and out; a new offset alone only moves it.
                opacity: pinnedNow ? 1 : 0
                visible: opacity > 0 && header.title !== undefined
                Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                x: 0
                y: visible ? header.offset : 0
                width: panel.list.width
                height: 54
                color: Theme.surfaceContainerHigh
                radius: 8
                clip: true
                Rectangle {
                    visible: pinned.visible && pinned.header.progress !== undefined && pinned.header.progress >= 0
                    width: parent.width * Math.max(0, pinned.header.progress || 0)
                    height: parent.height
                    color: Theme.primary
                    opacity: 0.18
                }
                Rectangle { x: 0; y: 4; width: 3; height: parent.height - 8; color: Theme.outline; opacity: 0.75 }
                Row {
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    ToolButton {
                        text: "\ue5cf"
                        font.family: Theme.iconFontFamily
                        onClicked: panel.controller.toggleGroup(pinned.header.kind, pinned.header.groupId)
                        ToolTip.visible: hovered
                        ToolTip.text: pinned.header.collapseTooltip || ""
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: pinned.header.kind === "heat" ? "\ue871" : pinned.header.kind === "social" ? "\uea62" : "\ue425"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 18
                        color: Theme.onSurfaceVariant
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: pinned.width - 150 - pinnedActions.width
                        Text { width: parent.width; elide: Text.ElideRight; text: pinned.header.title || ""; font.family: Theme.fontFamily; font.pixelSize: Theme.titleSmall; font.bold: true; color: Theme.onSurface }
                        Text { width: parent.width; elide: Text.ElideRight; text: pinned.header.subtitle || ""; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurface; opacity: 0.7; visible: text !== "" }
                    }
                }
                Row {
                    id: pinnedActions
                    anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    Repeater {
                        model: pinned.visible ? (pinned.header.actions || []) : []
                        ToolButton {
                            required property var modelData
                            text: modelData.icon === "shuffle" ? "\ue043" : modelData.icon === "tune" ? "\ue429" : "\ue5cd"
                            font.family: Theme.iconFontFamily
                            ToolTip.visible: hovered
                            ToolTip.text: modelData.tooltip || ""
                            onClicked: panel.runPinnedAction(pinned.header, modelData)
                        }
                    }
                }
            }

            // Back to the active item after a manual scroll.
            Button {
                objectName: "followPill"
                visible: panel.controller.showFollowPill
                anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
                text: "\ue258  Now playing"
                font.family: Theme.fontFamily
                highlighted: true
                onClicked: panel.controller.resumeFollow()
            }
        }

        QueueWorkspaceSidePanel {
            objectName: "queueWorkspaceSidePanel"
            visible: panel.sidePanelWidth > 0
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: panel.sidePanelWidth
            controller: panel.controller
            onAddSong: panel.openDialog("openAddSong")
            onPickFiles: panel.pickFiles()
        }
    }

    // --- error line and upload pill ------------------------------------------
    Row {
        id: errorLine
        objectName: "queueErrorLine"
        visible: panel.controller.errorText !== ""
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
        height: visible ? 24 : 0
        Text {
            objectName: "queueErrorText"
            width: parent.width - 28
            text: panel.controller.errorText
            color: Theme.error
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
        ToolButton { text: "\ue5cd"; font.family: Theme.iconFontFamily; font.pixelSize: 16; onClicked: panel.controller.dismissError(); ToolTip.text: "Dismiss"; ToolTip.visible: hovered }
    }

    Rectangle {
        objectName: "uploadPill"
        visible: panel.controller.uploadsRunning > 0
        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
        radius: 20
        color: Theme.surfaceContainerHigh
        width: uploadRow.implicitWidth + 24
        height: uploadRow.implicitHeight + 16
        Row {
            id: uploadRow
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { width: 14; height: 14; running: parent.visible }
            Text { text: panel.controller.uploadingText; color: Theme.onSurface; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySmall }
        }
    }

    function runPinnedAction(header, action) {
        if (action.icon === "tune") {
            openDialog(header.kind === "social" ? "openSocialSheet" : "openRoundSheet", header.groupId)
        } else if (action.icon === "shuffle") {
            controller.reshuffleRound(header.groupId)
        } else {
            controller.removeGroup(header.kind, header.groupId)
        }
    }

    // --- following and geometry ---------------------------------------------
    Connections {
        target: panel.controller
        function onScrollToActiveRequested(animate) { Qt.callLater(panel.scrollToActive, animate) }
        function onStateChanged() { panel.scheduleGeometry() }
    }

    Component.onCompleted: Qt.callLater(panel.scrollToActive, false)

    function anchorRow() {
        const id = controller.anchorItemId()
        if (id === "") return null
        for (let i = 0; i < builtRows.length; ++i)
            if (builtRows[i].itemId === id && builtRows[i].height > 0) return builtRows[i]
        return null
    }

    function scrollToActive(animate) {
        const id = controller.anchorItemId()
        if (id === "" || list.height <= 0) return
        const index = rows.indexOfId(id)
        if (index < 0) return
        const from = list.contentY
        list.positionViewAtIndex(index, ListView.Beginning)
        const target = Math.max(0, list.contentY - controller.followAlignment(list.height) * list.height)
        if (!animate) {
            list.contentY = target
            return
        }
        list.contentY = from
        followAnimation.stop()
        followAnimation.from = from
        followAnimation.to = target
        followAnimation.duration = controller.scrollDurationFor(target - from)
        followAnimation.start()
    }
    // The estimate may have missed by the rows' real heights: one precise
    // jump onto the anchor row once it is built.
    function settleOnActive() {
        const row = anchorRow()
        if (!row) return
        const top = row.mapToItem(list.contentItem, 0, 0).y
        const target = Math.max(0, top - controller.followAlignment(list.height) * list.height)
        if (Math.abs(target - list.contentY) > 0.5) list.contentY = target
    }

    // The rows built right now (the lifted copy excluded).
    property var builtRows: []
    function registerRow(row) {
        builtRows.push(row)
        scheduleGeometry()
    }
    function unregisterRow(row) {
        const i = builtRows.indexOf(row)
        if (i >= 0) builtRows.splice(i, 1)
        scheduleGeometry()
    }

    property bool geometryQueued: false
    function scheduleGeometry() {
        if (geometryQueued) return
        geometryQueued = true
        Qt.callLater(reportGeometry)
    }
    // The built rows' places (with their frames, without their drop gaps),
    // once per frame, for the pinned header and the drop index.
    function reportGeometry() {
        geometryQueued = false
        const built = []
        for (let i = 0; i < builtRows.length; ++i) {
            const row = builtRows[i]
            if (row.rowIndex < 0 || row.hidden || row.framed.height <= 0) continue
            built.push({ index: row.rowIndex, top: row.framed.mapToItem(panel, 0, 0).y, height: row.framed.height })
        }
        controller.setRowGeometry(listStack.mapToItem(panel, 0, 0).y, built)
    }
}
