import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// One queue row inside its group frames. Hidden rows of a collapsed group
// stay in the list at their queue index, zero high.
Item {
    id: row
    objectName: "queueRow-" + itemId

    required property int index
    required property string itemId
    required property bool isBreak
    required property string title
    required property string metaText
    required property string bpmText
    required property string durationText
    required property string addedByName
    required property string sourceDotColor
    required property bool isRandom
    required property bool customized
    required property string breakText
    required property bool clapBreak
    required property bool active
    required property bool dimmed
    required property bool hidden
    required property bool showsRow
    required property bool exiting
    required property var heatFrame
    required property var innerFrame

    readonly property int rowIndex: hidden ? -1 : index
    readonly property var view: ListView.view
    readonly property var controller: view ? view.parent.parent.controller : null

    width: view ? view.width : 0
    height: hidden ? 0 : content.implicitHeight * shown
    visible: !hidden
    clip: !lifted
    opacity: (dimmed ? 0.45 : 1) * shown

    // The lifted row follows the pointer over the others.
    property bool lifted: false
    property real liftOffset: 0
    z: lifted ? 10 : 0
    transform: Translate { y: row.liftOffset - (row.lifted ? 2 : 0) }
    scale: lifted ? 1.035 : 1

    // Shrinks away while the removal plays and grows back if the row stays.
    property real shown: exiting ? 0 : 1
    Behavior on shown { NumberAnimation { duration: 260; easing.type: row.exiting ? Easing.InCubic : Easing.OutCubic } }

    Keys.onPressed: function(event) {
        if (!(event.modifiers & Qt.AltModifier)) return
        if (event.key === Qt.Key_Down) { controller.moveByKey(itemId, 1); event.accepted = true }
        else if (event.key === Qt.Key_Up) { controller.moveByKey(itemId, -1); event.accepted = true }
    }

    component FrameHeader: Rectangle {
        id: header
        property var frame
        readonly property bool heat: frame.kind === "heat"
        width: parent.width
        height: 48
        radius: 8
        color: heat ? Theme.surfaceContainer : Theme.surfaceContainerHigh
        Rectangle {
            visible: header.frame.collapsed === true && header.frame.progress >= 0
            width: parent.width * Math.max(0, header.frame.progress)
            height: parent.height
            radius: 8
            color: Theme.primary
            opacity: header.heat ? 0.14 : 0.18
        }
        Rectangle { x: 0; y: 4; width: 3; height: parent.height - 4; color: Theme.outline; opacity: 0.6 }
        Row {
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            spacing: 6
            ToolButton {
                width: 40; height: 40
                text: header.frame.collapsed === true ? "\ue5cc" : "\ue5cf"
                font.family: Theme.iconFontFamily
                onClicked: row.controller.toggleGroup(header.frame.kind, header.frame.groupId)
                ToolTip.visible: hovered
                ToolTip.text: header.frame.toggleTooltip || ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.frame.kind === "heat" ? "\ue871" : header.frame.kind === "social" ? "\uea62" : "\ue425"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: Theme.onSurfaceVariant
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 190
                Text { width: parent.width; text: header.frame.title || ""; elide: Text.ElideRight; font.pixelSize: Theme.titleMedium; font.weight: header.heat ? Font.ExtraBold : Font.Bold; color: Theme.onSurface }
                Text { width: parent.width; text: header.frame.subtitle || ""; elide: Text.ElideRight; font.pixelSize: Theme.bodySmall; color: Theme.onSurface; opacity: 0.7; visible: text !== "" }
            }
        }
        Row {
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            ToolButton {
                visible: header.frame.canReshuffle === true
                text: "\ue043"; font.family: Theme.iconFontFamily; opacity: 0.85
                onClicked: row.controller.reshuffleRound(header.frame.groupId)
                ToolTip.visible: hovered; ToolTip.text: "Re-shuffle round — pick fresh songs"
            }
            ToolButton {
                visible: header.frame.canSettings === true
                text: "\ue429"; font.family: Theme.iconFontFamily; opacity: 0.85
                ToolTip.visible: hovered
                ToolTip.text: header.frame.kind === "social" ? "Social options — stop mixing" : "Round settings — music & break lengths"
            }
            ToolButton {
                visible: header.frame.canRemove === true
                text: "\ue5cd"; font.family: Theme.iconFontFamily; opacity: 0.85
                onClicked: row.controller.removeGroup(header.frame.kind, header.frame.groupId)
                ToolTip.visible: hovered; ToolTip.text: header.frame.removeTooltip || ""
            }
        }
    }

    Column {
        id: content
        width: parent.width
        readonly property bool inHeat: row.heatFrame.kind !== undefined
        readonly property bool inInner: row.innerFrame.kind !== undefined

        FrameHeader { visible: content.inHeat && row.heatFrame.isFirst; height: visible ? 48 : 0; frame: row.heatFrame }
        FrameHeader {
            visible: content.inInner && row.innerFrame.isFirst
            height: visible ? 48 : 0
            x: content.inHeat ? 8 : 0
            width: parent.width - x - (content.inHeat ? 4 : 0)
            frame: row.innerFrame
        }

        Rectangle {
            id: body
            visible: row.showsRow
            x: (content.inHeat ? 8 : 0) + (content.inInner ? 4 : 0)
            width: parent.width - x - (content.inHeat ? 4 : 0)
            height: visible ? (row.isBreak ? 46 : 62) : 0
            radius: 8
            color: row.active ? Qt.tint(Theme.surfaceContainer, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.16))
                              : (hover.hovered ? Theme.surfaceContainerLow : "transparent")
            HoverHandler { id: hover }

            // The group's rail beside rows that are not its first.
            Rectangle { visible: content.inInner || content.inHeat; x: -3; width: 2; height: parent.height; color: Theme.outlineVariant }
            Rectangle { visible: row.active; x: 0; y: 8; width: 3; height: parent.height - 16; radius: 2; color: Theme.primary }

            Row {
                anchors { left: parent.left; leftMargin: 8; right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                spacing: 8

                Rectangle {
                    visible: !row.isBreak
                    width: 40; height: 40; radius: 6
                    color: Theme.surfaceContainerHighest
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        anchors.centerIn: parent
                        text: row.active ? "\ue01d" : "\ue037"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 20
                        color: row.active ? Theme.primary : "white"
                    }
                    Rectangle {
                        visible: !row.active && row.sourceDotColor !== ""
                        width: 10; height: 10; radius: 5
                        x: 32; y: 32
                        color: row.sourceDotColor === "" ? "transparent" : row.sourceDotColor
                        border.width: 1.5; border.color: Theme.surface
                    }
                    TapHandler { enabled: !row.active; onTapped: row.controller.startHere(row.itemId) }
                }
                Text {
                    visible: row.isBreak
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.clapBreak ? "\ue936" : "\ue425"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 14
                    color: row.active ? Theme.onSurface : Theme.onSurfaceVariant
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: body.width - 236
                    Text {
                        width: parent.width
                        text: row.isBreak ? row.breakText : (row.isRandom ? "\u21c4 " : "") + row.title
                        elide: Text.ElideRight
                        font.pixelSize: row.isBreak ? Theme.bodySmall : Theme.titleSmall
                        font.weight: row.active ? Font.Bold : Font.DemiBold
                        color: row.active ? Theme.onSurface : Theme.onSurfaceVariant
                    }
                    Row {
                        visible: !row.isBreak
                        spacing: 0
                        Text { width: parent.parent.width - 100; text: row.metaText; elide: Text.ElideRight; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                        Text { width: 56; horizontalAlignment: Text.AlignRight; text: row.bpmText; font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                        Text { width: 44; horizontalAlignment: Text.AlignRight; text: row.durationText; font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    }
                }
                ToolButton {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\ue429"; font.family: Theme.iconFontFamily
                    opacity: row.customized ? 1 : (hover.hovered || row.active ? 0.95 : 0.55)
                    ToolTip.visible: hovered
                    ToolTip.text: row.isBreak ? "Break settings" : (row.customized ? "Song settings (customized)" : "Song settings")
                }
                ToolButton {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\ue5cd"; font.family: Theme.iconFontFamily
                    opacity: hover.hovered || row.active ? 0.95 : 0.55
                    onClicked: row.controller.removeItem(row.itemId)
                    ToolTip.visible: hovered
                    ToolTip.text: row.isBreak ? "Remove break" : "Remove from queue"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\ue945"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: Theme.onSurfaceVariant
                    opacity: hover.hovered || row.active ? 0.95 : 0.55
                    // The drag starts on press; the row under the pointer at
                    // release is the index the row moves to.
                    MouseArea {
                        objectName: "dragHandle-" + row.itemId
                        anchors.centerIn: parent
                        width: 44
                        height: 44
                        preventStealing: true
                        onPressed: {
                            row.lifted = true
                            row.controller.reorderStarted()
                        }
                        onPositionChanged: function(mouse) {
                            row.liftOffset = mapToItem(row, mouse.x, mouse.y).y - row.height / 2
                        }
                        onReleased: function(mouse) {
                            const p = mapToItem(row.view.contentItem, mouse.x, mouse.y)
                            const target = row.view.indexAt(10, p.y)
                            row.lifted = false
                            row.liftOffset = 0
                            row.controller.reorderEnded()
                            if (target >= 0) row.controller.moveItem(row.index, target)
                        }
                        onCanceled: {
                            row.lifted = false
                            row.liftOffset = 0
                            row.controller.reorderEnded()
                        }
                    }
                }
            }
        }
    }
}
