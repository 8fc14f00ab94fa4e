import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// The queue's toolbar: add a song, pick files, clear, open the workspace,
// then the play type, fader and break split buttons. One row from 560 px;
// narrower, the split buttons wrap under the icon buttons.
Item {
    id: bar
    objectName: "queueToolbar"

    required property QueuePanelController controller
    property var openWorkspace: null
    property var closeWorkspace: null
    signal pickFiles()
    // The name of the dialog host's opener to call.
    signal openDialog(string name)

    readonly property bool oneRow: width >= 560
    implicitHeight: oneRow ? Math.max(icons.height, splits.height) : icons.height + 6 + splits.height

    component ToolIcon: ToolButton {
        property string tip
        font.family: Theme.iconFontFamily
        font.pixelSize: 20
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelayMs
        ToolTip.text: tip
    }

    // A pill of two halves: the main action (when there is one) and the
    // arrow that opens settings or a menu.
    component SplitButton: Rectangle {
        id: split
        property string icon
        property string label
        property string tip
        property bool active: true
        property bool hasMain: true
        property string arrowTip: "Settings"
        signal mainTapped
        signal arrowTapped
        height: 36
        width: splitRow.implicitWidth + 20
        radius: 20
        color: Theme.surfaceContainerHigh
        border.width: active ? 1.2 : 1
        border.color: active ? Theme.outline : Theme.outlineVariant
        Behavior on border.color { ColorAnimation { duration: 200 } }
        Row {
            id: splitRow
            anchors.verticalCenter: parent.verticalCenter
            x: 10
            spacing: 6
            Text { text: split.icon; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: split.active ? Theme.onSurface : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: split.label
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
                font.weight: split.active ? Font.DemiBold : Font.Medium
                color: split.active ? Theme.onSurface : Theme.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle { visible: split.hasMain; width: 1; height: 22; color: Theme.outlineVariant; anchors.verticalCenter: parent.verticalCenter }
            Text { id: arrow; text: "\ue5c5"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea {
            objectName: split.objectName + "Main"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: split.hasMain ? arrowArea.left : parent.right }
            hoverEnabled: true
            onClicked: split.hasMain ? split.mainTapped() : split.arrowTapped()
            ToolTip.visible: containsMouse
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: split.tip
        }
        MouseArea {
            id: arrowArea
            objectName: split.objectName + "Arrow"
            visible: split.hasMain
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 34
            hoverEnabled: true
            onClicked: split.arrowTapped()
            ToolTip.visible: containsMouse
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: split.arrowTip
        }
    }

    Row {
        id: icons
        spacing: 0
        ToolIcon {
            objectName: "addSongButton"
            text: "\ue02e"
            tip: "Add a song from your library"
            onClicked: bar.openDialog("openAddSong")
        }
        ToolIcon {
            objectName: "pickFilesButton"
            text: "\ueb82"
            tip: "Pick audio files to queue"
            onClicked: bar.pickFiles()
        }
        ToolIcon {
            objectName: "clearQueueButton"
            text: "\ueb80"
            tip: "Clear queue"
            visible: !bar.controller.queueEmpty
            onClicked: bar.openDialog("confirmClearQueue")
        }
        ToolIcon {
            objectName: "openWorkspaceButton"
            text: "\uf1ce"
            tip: "Open queue workspace"
            visible: !bar.controller.workspaceMode && typeof bar.openWorkspace === "function"
            onClicked: bar.openWorkspace()
        }
    }

    Flow {
        id: splits
        x: bar.oneRow ? bar.width - width : 0
        y: bar.oneRow ? (icons.height - height) / 2 : icons.height + 6
        width: bar.oneRow ? playType.width + fader.width + breakButton.width + 2 * spacing : bar.width
        spacing: 6

        SplitButton {
            id: playType
            objectName: "playTypeButton"
            icon: bar.modeIcons[bar.controller.playMode] || "\ue05f"
            label: bar.controller.playModeLabel
            tip: "Play type"
            hasMain: false
            onArrowTapped: playTypeMenu.popup(playType, 0, playType.height)
            Menu {
                id: playTypeMenu
                objectName: "playTypeMenu"
                Repeater {
                    model: bar.controller.playModeLabels
                    MenuItem {
                        required property int index
                        required property string modelData
                        readonly property bool current: index === bar.controller.playMode
                        objectName: "playMode-" + index
                        height: 48
                        text: modelData
                        contentItem: Row {
                            spacing: 0
                            Text { width: 18; text: current ? "\ue5ca" : ""; font.family: Theme.iconFontFamily; font.pixelSize: 16; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                            Item { width: 8; height: 1 }
                            Text { text: bar.modeIcons[index]; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: current ? Theme.primary : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                            Item { width: 10; height: 1 }
                            Text { text: modelData; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyLarge; font.weight: current ? Font.DemiBold : Font.Normal; color: current ? Theme.primary : Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                        }
                        onTriggered: bar.controller.choosePlaybackMode(index)
                    }
                }
            }
        }
        SplitButton {
            id: fader
            objectName: "faderButton"
            icon: "\ue01d"
            label: bar.controller.faderLabel
            tip: bar.controller.faderTooltip
            active: bar.controller.fadeOn
            onMainTapped: bar.controller.toggleFade()
            onArrowTapped: bar.openDialog("openFadeDialog")
        }
        SplitButton {
            id: breakButton
            objectName: "breakButton"
            icon: "\ue425"
            label: "Break"
            tip: bar.controller.breakTooltip
            arrowTip: "Change"
            onMainTapped: bar.controller.addBreak()
            onArrowTapped: breakMenu.popup(breakButton, 0, breakButton.height)
            Menu {
                id: breakMenu
                objectName: "breakMenu"
                MenuItem {
                    height: 48
                    text: bar.controller.breakSettingsText
                    contentItem: Row {
                        Text { text: "\ue429"; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                        Item { width: 10; height: 1 }
                        Text { text: bar.controller.breakSettingsText; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyLarge; color: Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    }
                    onTriggered: bar.openDialog("openSpacerDialog")
                }
                MenuItem {
                    objectName: "addClapBreakItem"
                    height: 48
                    text: "Add clap break"
                    contentItem: Row {
                        Text { text: "\ue936"; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        Item { width: 10; height: 1 }
                        Text { text: "Add clap break"; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyLarge; color: Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    }
                    onTriggered: bar.controller.addClapBreak()
                }
            }
        }
    }

    // The play types' icons, in the modes' order.
    readonly property var modeIcons: ["\ue400", "\ue05f", "\ue05f", "\ue041", "\ue040", "\ue043", "\ue9e1"]
}
