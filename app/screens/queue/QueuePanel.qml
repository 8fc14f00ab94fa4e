import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// The room's shared queue: toolbar, grouped rows, pinned group header, follow
// pill, error line and upload pill. Every decision lives in the controller;
// this file lays it out. The list is a plain ListView until the kit's
// reorderable list is in: rows reorder through their handle's drag and the
// Alt+Up / Alt+Down keys.
Item {
    id: panel
    objectName: "queuePanel"

    required property QueuePanelController controller
    // Actions of the placements (none where a placement has no such action).
    property var openWorkspace: null
    property var closeWorkspace: null

    readonly property var rows: controller.rows

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    // --- toolbar ---------------------------------------------------------------
    Flow {
        id: toolbar
        objectName: "queueToolbar"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        spacing: 6

        component ToolIcon: ToolButton {
            property string tip
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: tip
        }
        component Pill: Rectangle {
            id: pill
            property string icon
            property string label
            property string tip
            property bool active: true
            signal tapped
            height: 36
            width: pillRow.implicitWidth + 24
            radius: 18
            color: Theme.surfaceContainerHigh
            border.width: active ? 1.2 : 1
            border.color: active ? Theme.outline : Theme.outlineVariant
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 6
                Text { text: pill.icon; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: pill.active ? Theme.onSurface : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                Text { text: pill.label; font.pixelSize: Theme.labelLarge; font.weight: pill.active ? Font.DemiBold : Font.Medium; color: pill.active ? Theme.onSurface : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "\ue5c5"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea { anchors.fill: parent; hoverEnabled: true; onClicked: pill.tapped(); ToolTip.visible: containsMouse; ToolTip.text: pill.tip }
        }

        ToolIcon { text: "\ue03e"; tip: "Add a song from your library" }
        ToolIcon { text: "\ue06e"; tip: "Pick audio files to queue" }
        ToolIcon { text: "\ue0ef"; tip: "Clear queue"; visible: !panel.controller.queueEmpty }
        ToolIcon {
            text: "\ue5d0"
            tip: "Open queue workspace"
            visible: !panel.controller.workspaceMode && panel.openWorkspace !== null
            onClicked: panel.openWorkspace()
        }
        Pill { objectName: "playTypeButton"; icon: "\ue05f"; label: panel.controller.playModeLabel; tip: "Play type" }
        Pill {
            objectName: "faderButton"
            icon: "\ue01d"
            label: panel.controller.faderLabel
            tip: panel.controller.faderTooltip
            active: panel.controller.fadeOn
            onTapped: panel.controller.toggleFade()
        }
        Pill { objectName: "breakButton"; icon: "\ue425"; label: "Break"; tip: panel.controller.breakTooltip; onTapped: panel.controller.addBreak() }
    }

    // --- list area -------------------------------------------------------------
    Item {
        id: listArea
        objectName: "queueListArea"
        anchors { left: parent.left; right: parent.right; top: toolbar.bottom; topMargin: 8; bottom: errorLine.visible ? errorLine.top : parent.bottom }
        clip: true

        AppEmptyState {
            anchors.centerIn: parent
            visible: panel.controller.hasRoom && panel.controller.queueEmpty
            maximumWidth: 420
            iconText: "\ue03d"
            title: "Queue is empty"
            message: "Add songs from Music, pick audio files from disk, or drop them here."
            Button { text: "Add break"; onClicked: panel.controller.addBreak() }
        }

        ListView {
            id: list
            objectName: "queueList"
            anchors.fill: parent
            visible: !panel.controller.queueEmpty
            model: panel.rows
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 400
            // Room below the last row, so it can scroll up to the top edge.
            footer: Item { width: list.width; height: list.height }
            // Only the user's own drags and wheels stop following; the
            // panel's own contentY animation starts no movement.
            onMovementStarted: panel.controller.userScrolled()
            onContentYChanged: panel.scheduleGeometry()
            onCountChanged: panel.scheduleGeometry()
            delegate: QueueRowDelegate {}

            NumberAnimation {
                id: followAnimation
                target: list
                property: "contentY"
                easing.type: Easing.InOutCubic
            }
        }

        // The pinned group header over the top edge.
        Rectangle {
            id: pinned
            objectName: "pinnedHeader"
            readonly property var header: panel.controller.pinnedHeader
            visible: header.title !== undefined
            x: 0
            y: visible ? header.offset : 0
            width: list.width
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
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: pinned.header.title || ""; font.pixelSize: Theme.titleSmall; font.bold: true; color: Theme.onSurface }
                    Text { text: pinned.header.subtitle || ""; font.pixelSize: Theme.bodySmall; color: Theme.onSurface; opacity: 0.7; visible: text !== "" }
                }
            }
        }

        // Back to the active item after a manual scroll.
        Button {
            objectName: "followPill"
            visible: !panel.controller.following && panel.controller.activeIndex >= 0
            anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
            text: "Now playing"
            highlighted: true
            onClicked: panel.controller.resumeFollow()
        }
    }

    // --- error line and upload pill ------------------------------------------
    Row {
        id: errorLine
        objectName: "queueErrorLine"
        visible: panel.controller.errorText !== ""
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
        height: visible ? 24 : 0
        Text { width: parent.width - 28; text: panel.controller.errorText; color: Theme.error; font.pixelSize: Theme.bodySmall; elide: Text.ElideRight; anchors.verticalCenter: parent.verticalCenter }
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
            Text { text: panel.controller.uploadingText; color: Theme.onSurface; font.pixelSize: Theme.bodySmall }
        }
    }

    // --- following and geometry ---------------------------------------------
    Connections {
        target: panel.controller
        function onScrollToActiveRequested(animate) { Qt.callLater(panel.scrollToActive, animate) }
    }

    Component.onCompleted: Qt.callLater(panel.scrollToActive, false)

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

    property bool geometryQueued: false
    function scheduleGeometry() {
        if (geometryQueued) return
        geometryQueued = true
        Qt.callLater(reportGeometry)
    }
    // The built rows' places, once per frame, for the pinned header and the
    // drop index.
    function reportGeometry() {
        geometryQueued = false
        const built = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const row = children[i]
            if (row.rowIndex === undefined || row.rowIndex < 0 || row.height <= 0) continue
            built.push({ index: row.rowIndex, top: row.mapToItem(panel, 0, 0).y, height: row.height })
        }
        controller.setRowGeometry(list.mapToItem(panel, 0, 0).y, built)
    }
}
