import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// The room's shared queue: toolbar, grouped rows, pinned group header, follow
// pill, error line and upload pill, the drop target for files from the file
// manager and, in the workspace, the summary bar and the side panel. Every
// decision lives in the controller's parts; this file lays them out and runs
// the scrolls they plan.
Item {
    id: panel
    objectName: "queuePanel"

    required property QueuePanelController controller
    // Actions of the placements (none where a placement has no such action).
    property var openWorkspace: null
    property var closeWorkspace: null
    property var openMusic: null
    // Made because the keyboard opened or closed the workspace: this
    // place's own way back takes the focus, where the key left nothing
    // focused (the button pressed went with its place).
    property bool focusWorkspaceToggle: false
    // False while the room is still being made: the list stands empty and
    // its rows, the costliest part of the panel, come in a turn of their own.
    property bool rowsMade: true
    // Picks audio files; none uses the desktop's file dialog.
    property FilePicker filePicker: null

    readonly property QueueRowsController rows: controller.rows
    readonly property QueueFollowController follow: controller.follow
    readonly property QueueDropController drop: controller.drop
    readonly property QueueWorkspaceController workspace: controller.workspace
    readonly property alias list: reorderList.view

    function pickFiles() {
        const picker = filePicker ? filePicker : desktopPicker.item
        const route = panel.drop.pickerRoute
        route.opened()
        picker.pickAudioFiles(files => {
            route.closed()
            panel.drop.pickerAnswered(files)
        }, () => route.closed())
    }

    QueueDialogHost {
        id: dialogHost
        factory: panel.controller.dialogs
    }

    Loader {
        id: desktopPicker
        active: panel.filePicker === null
        sourceComponent: FilePicker {}
    }

    QueueBuiltRows {
        id: panelBuiltRows
        rows: panel.rows
        frame: panel
        listBox: listStack
    }

    // The rows growing in at once: together at most the list's height.
    QtObject {
        id: growingRows
        property real height: 0
        readonly property real room: panel.list ? panel.list.height : 0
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
        // The open gap moves the rows: measure them again before each index.
        onDragEntered: (point) => {
            panelBuiltRows.report()
            panel.drop.dragEntered(localY(point))
        }
        onDragUpdated: (point) => {
            panelBuiltRows.report()
            panel.drop.dragMoved(localY(point))
        }
        onDragExited: panel.drop.dragExited()
        onDropped: (paths) => panel.drop.dropPaths(paths)
    }

    Column {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        spacing: 8

        QueueWorkspaceSummaryBar {
            id: summaryBar
            visible: panel.controller.workspaceMode
            width: parent.width
            workspace: panel.workspace
            canClose: typeof panel.closeWorkspace === "function"
            onCloseWorkspace: panel.closeWorkspace()
        }

        QueueToolbar {
            id: toolbarRow
            width: parent.width
            toolbar: panel.controller.toolbar
            dialogs: dialogHost
            canOpenWorkspace: typeof panel.openWorkspace === "function"
            onOpenWorkspace: panel.openWorkspace()
            onPickFiles: panel.pickFiles()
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

        Binding {
            target: panel.workspace
            property: "availableWidth"
            value: listArea.width
        }

        // Centred where it fits; in a short window it starts under the
        // toolbar and scrolls, instead of spreading over it.
        Flickable {
            id: emptyView
            objectName: "queueEmptyView"
            anchors.fill: parent
            visible: panel.rows.hasRoom && panel.rows.queueEmpty
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, emptyState.implicitHeight)
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            FocusInView { flickable: emptyView }

            AppEmptyState {
                id: emptyState
                objectName: "queueEmptyState"
                anchors.centerIn: parent
                maximumWidth: 420
                // Its own width follows its narrowest piece; the panel gives it the room there is.
                width: Math.min(maximumWidth, emptyView.width - 24)
                iconText: "\ue03d"
                title: "Queue is empty"
                message: "Add songs from Music, pick audio files from disk, or drop them here."
                AppButton {
                    kind: "tonal"
                    iconGlyph: "\ue030"
                    text: "Open Music"
                    visible: typeof panel.openMusic === "function"
                    onClicked: panel.openMusic()
                }
                AppButton { kind: "outlined"; iconGlyph: "\ueb82"; text: "Pick audio files"; onClicked: panel.pickFiles() }
                AppButton { objectName: "emptyAddBreak"; kind: "outlined"; iconGlyph: "\ue425"; text: "Add break"; onClicked: panel.controller.toolbar.addBreak() }
            }
        }

        Item {
            id: listStack
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: parent.width - (panel.workspace.sidePanelWidth > 0 ? panel.workspace.sidePanelWidth + 12 : 0)
            visible: !panel.rows.queueEmpty
            clip: true

            DeferrableReorderableList {
                id: reorderList
                objectName: "queueReorderList"
                // The pill floats over the list's bottom band rather than
                // shortening it: a list that changes size lets go of every
                // row it parked and builds the next ones afresh.
                anchors.fill: parent
                coveredBottom: followPill.visible ? followPill.height + 16 : 0
                model: panel.rowsMade ? panel.rows.model : null
                // A scroll shows parked rows again rather than building new
                // ones: building a row is most of a long queue's frame.
                reuseRows: true
                // The row's loader carries its index, model and list.
                rowDelegate: QueueRowDelegate {
                    rowModel: parent ? parent.model : null
                    // Its place in the queue: the list holds the rows shown.
                    rowIndex: {
                        panel.rows.model.indexRevision
                        return parent ? panel.rows.model.queueIndexAt(parent.index) : -1
                    }
                    listIndex: parent ? parent.index : -1
                    reorderView: parent ? parent.reorderView : null
                    rows: panel.rows
                    follow: panel.follow
                    dialogs: dialogHost
                    builtRows: panelBuiltRows
                    arrivingByScroll: panel.followScrolling || panel.list.moving
                    growing: growingRows
                }
                onReorderStarted: panel.rows.reorderStarted()
                onReorderEnded: panel.rows.reorderEnded()
                onReorder: (from, to) => panel.rows.moveListRow(from, to)
                Component.onCompleted: {
                    view.objectName = "queueList"
                    view.cacheBuffer = 400
                    view.footer = listFooter
                }
            }
            Component {
                id: listFooter
                // Room below the last row, so it can scroll up towards the top
                // edge (and so clear of the pill's band), but not out of
                // sight: at the list's end a track row's height of rows still
                // shows under the pinned group header, not this room alone.
                Item {
                    width: panel.list.width
                    height: Math.max(reorderList.coveredBottom,
                                     panel.list.height - panel.controller.pinned.height - 62)
                }
            }
            Connections {
                target: panel.list
                // Only the user's own drags and wheels stop following; the
                // panel's own contentY animation starts no movement.
                function onMovementStarted() { panel.follow.userScrolled() }
                function onContentYChanged() { panelBuiltRows.touched() }
                function onCountChanged() {
                    panelBuiltRows.touched()
                    panel.follow.listChanged()
                }
                function onHeightChanged() {
                    panelBuiltRows.touched()
                    panel.follow.listChanged()
                }
            }
            Connections {
                target: reorderList
                function onCoveredBottomChanged() {
                    panelBuiltRows.touched()
                    panel.follow.listChanged()
                }
            }
            NumberAnimation {
                id: followAnimation
                property bool settleAfter: false
                target: panel.list
                property: "contentY"
                easing.type: Easing.InOutCubic
                onFinished: {
                    if (settleAfter) panel.settleOnActive()
                    else panel.followScrolling = false
                }
            }

            // The pinned group header over the top edge. It keeps what it
            // showed while it fades out; a new group fades in from a little
            // above its place, a new offset alone only moves it.
            Item {
                id: pinnedHeader
                objectName: "pinnedHeader"
                readonly property QueuePinnedController pinned: panel.controller.pinned
                property real slide: 0
                opacity: 0
                visible: opacity > 0
                x: 0
                y: pinned.offset - slide * pinned.height * 0.35
                width: panel.list.width
                height: pinned.height

                // What the header shows, held from the last pinned group.
                property string icon
                property string title
                property string subtitle
                property real progress: -1
                property string collapseTooltip
                property var actions: []
                function hold() {
                    if (!pinned.shown) return
                    icon = pinned.icon
                    title = pinned.title
                    subtitle = pinned.subtitle
                    progress = pinned.progress
                    collapseTooltip = pinned.collapseTooltip
                    actions = pinned.actions
                }
                // The group it stands for: a new one fades in, the same one
                // only takes its new texts and progress.
                property string groupKey: ""
                Connections {
                    target: pinnedHeader.pinned
                    function onContentChanged() {
                        const pinned = pinnedHeader.pinned
                        pinnedHeader.hold()
                        const key = pinned.shown ? pinned.kind + "-" + pinned.groupId : ""
                        if (key === pinnedHeader.groupKey) return
                        pinnedHeader.groupKey = key
                        if (pinned.shown) {
                            fadeOut.stop()
                            fadeIn.restart()
                        } else {
                            fadeIn.stop()
                            fadeOut.restart()
                        }
                    }
                    function onGroupSettingsRequested(kind, groupId) { dialogHost.openGroupSettings(kind, groupId) }
                }
                ParallelAnimation {
                    id: fadeIn
                    NumberAnimation { target: pinnedHeader; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
                    NumberAnimation { target: pinnedHeader; property: "slide"; from: 1; to: 0; duration: 220; easing.type: Easing.OutCubic }
                }
                ParallelAnimation {
                    id: fadeOut
                    NumberAnimation { target: pinnedHeader; property: "opacity"; to: 0; duration: 220; easing.type: Easing.InCubic }
                    NumberAnimation { target: pinnedHeader; property: "slide"; to: 1; duration: 220; easing.type: Easing.InCubic }
                }

                // The shadow below it: black at 30 % in all, 4 px down, in
                // layers the software renderer draws.
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        readonly property real grow: (index + 1) * 3
                        x: -grow / 2
                        y: 4 - grow / 2
                        width: pinnedHeader.width + grow
                        height: pinnedHeader.height + grow
                        radius: 8 + grow / 2
                        color: "black"
                        opacity: 0.3 / 4
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    color: Theme.surfaceContainerHigh
                    radius: 8
                    // Square top corners.
                    Rectangle { width: parent.width; height: 8; color: parent.color }
                }
                Item {
                    anchors.fill: parent
                    clip: true
                    Rectangle {
                        visible: pinnedHeader.progress >= 0
                        width: parent.width * Math.max(0, pinnedHeader.progress)
                        height: parent.height
                        color: Theme.primary
                        opacity: 0.18
                    }
                    Rectangle { x: 0; y: 4; width: 3; height: parent.height - 8; color: Theme.outline; opacity: 0.75 }
                    Row {
                        id: pinnedLead
                        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                        spacing: 8
                        AppIconButton {
                            objectName: "pinnedToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5cf"
                            size: 20
                            tooltip: pinnedHeader.collapseTooltip
                            onClicked: pinnedHeader.pinned.toggle()
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: pinnedHeader.icon
                            size: 18
                            color: Theme.onSurfaceVariant
                        }
                    }
                    Column {
                        anchors {
                            left: pinnedLead.right; leftMargin: 8
                            right: pinnedActions.left; rightMargin: 4
                            verticalCenter: parent.verticalCenter
                        }
                        AppText {
                            objectName: "pinnedTitle"
                            width: parent.width
                            text: pinnedHeader.title
                            // As the header in the list that it stands for.
                            font.pixelSize: Theme.titleMedium
                            font.bold: true
                        }
                        AppText {
                            objectName: "pinnedSubtitle"
                            width: parent.width
                            text: pinnedHeader.subtitle
                            font.pixelSize: Theme.bodySmall
                            opacity: 0.7
                            visible: text !== ""
                        }
                    }
                    Row {
                        id: pinnedActions
                        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                        Repeater {
                            model: pinnedHeader.actions
                            AppIconButton {
                                required property var modelData
                                objectName: "pinnedAction-" + modelData.name
                                glyph: modelData.icon
                                size: 20
                                tooltip: modelData.tooltip
                                onClicked: pinnedHeader.pinned.runAction(modelData.action)
                            }
                        }
                    }
                }
            }

            // The pill's own band, over the list's bottom: the rows under it
            // are hidden and take no pointer, so it covers none of their
            // buttons; a wheel still scrolls the list.
            Item {
                objectName: "followPillBand"
                visible: followPill.visible
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: reorderList.coveredBottom
                Rectangle { anchors.fill: parent; color: Theme.surface }
                MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
            }
            // Back to the active item after a manual scroll.
            AppButton {
                id: followPill
                objectName: "followPill"
                visible: panel.follow.showFollowPill
                anchors { right: parent.right; bottom: parent.bottom; rightMargin: 12; bottomMargin: 8 }
                kind: "filled"
                iconGlyph: "\ue258"
                text: "Now playing"
                onClicked: panel.follow.resumeFollow()
            }
        }

        QueueWorkspaceSidePanel {
            objectName: "queueWorkspaceSidePanel"
            visible: panel.workspace.sidePanelWidth > 0
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: panel.workspace.sidePanelWidth
            workspace: panel.workspace
            follow: panel.follow
            onAddSong: dialogHost.openAddSong()
            onPickFiles: panel.pickFiles()
        }
    }

    // --- error line and upload pill ------------------------------------------
    Row {
        id: errorLine
        objectName: "queueErrorLine"
        visible: panel.drop.errorText !== ""
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
        height: visible ? 24 : 0
        AppText {
            objectName: "queueErrorText"
            width: parent.width - 28
            text: panel.drop.errorText
            color: Theme.error
            font.pixelSize: Theme.bodySmall
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIconButton { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue5cd"; size: 16; width: 28; height: 28; padding: 6; tooltip: "Dismiss"; onClicked: panel.drop.dismissError() }
    }

    Rectangle {
        objectName: "uploadPill"
        visible: panel.drop.uploadsRunning > 0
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
            AppText { text: panel.drop.uploadingText; color: Theme.onSurface; font.pixelSize: Theme.bodySmall }
        }
    }

    // --- following and geometry ---------------------------------------------
    Connections {
        target: panel.follow
        function onScrollToActiveRequested(animate) { Qt.callLater(panel.scrollToActive, animate) }
    }

    Component.onCompleted: {
        panel.follow.viewShown()
        if (!focusWorkspaceToggle)
            return
        if (panel.controller.workspaceMode)
            summaryBar.focusClose()
        else
            toolbarRow.focusOpenWorkspace()
    }

    // The list as following sees it: the band under the pill is not in view,
    // and the list's end (its footer) reaches as far below the shown part.
    function shownHeight() { return list.height - reorderList.coveredBottom }
    function shownContentHeight() { return list.contentHeight - reorderList.coveredBottom }
    // The anchor row's top in the list's content, NaN while it is not built.
    // The list keeps its current row (the first, unless keys moved one)
    // alive out of view at a guessed place: only a row it lays out among
    // the rows in view and its cache is measured.
    function anchorTop() {
        const index = panel.rows.model.listIndexOf(follow.anchorIndex())
        if (index >= 0 && !list.itemAtIndex(index)) return NaN
        return panelBuiltRows.topOf(follow.anchorItemId, list.contentItem)
    }
    // True while the panel itself scrolls to the active item: rows it
    // brings in come by that scroll, not by arriving in the queue, and show
    // at their full height at once (growing, they would move the row it
    // aims at).
    property bool followScrolling: false
    function runScroll(plan) {
        followAnimation.stop()
        if (plan.target === undefined) {
            followScrolling = false
            return
        }
        followScrolling = true
        if (plan.durationMs <= 0) {
            list.contentY = plan.target
            if (plan.settleAfter) Qt.callLater(panel.settleOnActive)
            else followScrolling = false
            return
        }
        followAnimation.from = list.contentY
        followAnimation.to = plan.target
        followAnimation.duration = plan.durationMs
        followAnimation.settleAfter = plan.settleAfter
        followAnimation.start()
    }
    function scrollToActive(animate) {
        // A list still standing empty while its room is made has nowhere to
        // go: the opening jump waits for its rows.
        if (!panel.rowsMade)
            return
        // Rows that just arrived count towards the list's height only once
        // it has laid them out.
        list.forceLayout()
        runScroll(follow.planScroll(anchorTop(), list.contentY, list.originY, shownHeight(), shownContentHeight(), animate))
    }
    // The estimate may have missed by the rows' real heights: one precise
    // scroll onto the anchor row once the list has built it.
    function settleOnActive() {
        list.forceLayout()
        // Rows far taller than the estimate (group headers) leave the anchor
        // row unbuilt: the list is put on it by its index first.
        const index = panel.rows.model.listIndexOf(follow.anchorIndex())
        if (isNaN(anchorTop()) && index >= 0) {
            list.positionViewAtIndex(index, ListView.Beginning)
            list.forceLayout()
        }
        runScroll(follow.planSettle(anchorTop(), list.contentY, list.originY, shownHeight(), shownContentHeight()))
    }
}
