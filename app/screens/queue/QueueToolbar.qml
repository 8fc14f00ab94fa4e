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

    required property QueueToolbarController toolbar
    required property QueueDialogHost dialogs
    // The placement can open the queue workspace.
    property bool canOpenWorkspace: false
    signal pickFiles()
    signal openWorkspace()

    function focusOpenWorkspace() { openWorkspaceButton.forceActiveFocus(Qt.TabFocusReason) }

    readonly property bool oneRow: toolbar.singleRow
    implicitHeight: oneRow ? Math.max(icons.height, splits.height) : icons.height + 6 + splits.height

    Binding {
        target: bar.toolbar
        property: "availableWidth"
        value: bar.width
    }

    component ToolIcon: AppIconButton {
        size: 20
        width: 44; height: 44
        padding: 12
        color: Theme.onSurface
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
            Icon { glyph: split.icon; size: 18; color: split.active ? Theme.onSurface : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                text: split.label
                font.pixelSize: Theme.labelLarge
                font.weight: split.active ? Font.DemiBold : Font.Medium
                color: split.active ? Theme.onSurface : Theme.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
            Hairline { objectName: split.objectName + "Divider"; visible: split.hasMain; width: 1; height: 22; color: Theme.outlineVariant; anchors.verticalCenter: parent.verticalCenter }
            Icon { id: arrow; glyph: "\ue5c5"; size: 20; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea {
            id: mainArea
            objectName: split.objectName + "Main"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: split.hasMain ? arrowArea.left : parent.right }
            hoverEnabled: true
            // The keyboard's way in: Tab, then Enter.
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: split.tip
            Keys.onReturnPressed: clicked(null)
            Keys.onEnterPressed: clicked(null)
            FocusRing { visible: mainArea.activeFocus; controlRadius: split.radius }
            // A press puts the tip away until the pointer leaves: the menu or
            // dialog the press opens would lie under it.
            property bool tipPutAway: false
            onPressed: tipPutAway = true
            onContainsMouseChanged: if (!containsMouse) tipPutAway = false
            onClicked: split.hasMain ? split.mainTapped() : split.arrowTapped()
            ToolTip.visible: containsMouse && !tipPutAway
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
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: split.arrowTip
            Keys.onReturnPressed: clicked(null)
            Keys.onEnterPressed: clicked(null)
            FocusRing { visible: arrowArea.activeFocus; controlRadius: split.radius }
            property bool tipPutAway: false
            onPressed: tipPutAway = true
            onContainsMouseChanged: if (!containsMouse) tipPutAway = false
            onClicked: split.arrowTapped()
            ToolTip.visible: containsMouse && !tipPutAway
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: split.arrowTip
        }
    }

    Row {
        id: icons
        spacing: 0
        ToolIcon {
            objectName: "addSongButton"
            glyph: "\ue02e"
            tooltip: "Add a song from your library"
            onClicked: bar.dialogs.openAddSong()
        }
        ToolIcon {
            objectName: "pickFilesButton"
            glyph: "\ueb82"
            tooltip: "Pick audio files to queue"
            onClicked: bar.pickFiles()
        }
        ToolIcon {
            objectName: "clearQueueButton"
            glyph: "\ueb80"
            tooltip: "Clear queue"
            visible: bar.toolbar.canClear
            onClicked: bar.dialogs.confirmClearQueue()
        }
        ToolIcon {
            id: openWorkspaceButton
            objectName: "openWorkspaceButton"
            glyph: "\uf1ce"
            tooltip: "Open queue workspace"
            visible: !bar.toolbar.workspaceMode && bar.canOpenWorkspace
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
            icon: bar.toolbar.playModeIcon
            label: bar.toolbar.playModeLabel
            tip: "Play type"
            hasMain: false
            // The window's dialog host owns the menu: a rebuilt panel never
            // leaves it on screen without its toolbar.
            onArrowTapped: bar.dialogs.openPlayTypeMenu(bar.toolbar, playType,
                                                        playType.mapToItem(null, 0, playType.height))
        }
        SplitButton {
            id: fader
            objectName: "faderButton"
            icon: "\ue01d"
            label: bar.toolbar.faderLabel
            tip: bar.toolbar.faderTooltip
            active: bar.toolbar.fadeOn
            onMainTapped: bar.toolbar.toggleFade()
            onArrowTapped: bar.dialogs.openFadeDialog()
        }
        SplitButton {
            id: breakButton
            objectName: "breakButton"
            icon: "\ue425"
            label: "Break"
            tip: bar.toolbar.breakTooltip
            arrowTip: "Change"
            onMainTapped: bar.toolbar.addBreak()
            onArrowTapped: bar.dialogs.openBreakMenu(bar.toolbar, breakButton,
                                                     breakButton.mapToItem(null, 0, breakButton.height))
        }
    }
}
