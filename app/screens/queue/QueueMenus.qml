import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// The queue toolbar's menus, by kind. The window's dialog host makes each
// one from here, never in the toolbar's context, and hands it the toolbar's
// controller as `model`; each opens under the button that asked, its left
// edge on the button's, and goes with that button. A layout switch can take
// the controller in the same turn as the button, before the menu has gone:
// every read of `model` asks first.
QtObject {
    property Component playType: Component {
        AppMenu {
            id: menu
            required property QueueToolbarController model
            required property point anchorPoint
            objectName: "playTypeMenu"
            x: anchorPoint.x
            y: anchorPoint.y
            // Held to the window's width, not the button's.
            width: Math.min(Math.max(112, widestItem + leftPadding + rightPadding),
                            parent ? parent.width : 112)
            Repeater {
                model: menu.model ? menu.model.playModeLabels : []
                AppMenuItem {
                    required property int index
                    required property string modelData
                    readonly property bool current: menu.model !== null && index === menu.model.playMode
                    objectName: "playMode-" + index
                    // This menu keeps the touch list's rows.
                    implicitHeight: 48
                    text: modelData
                    contentItem: Row {
                        spacing: 0
                        Icon { width: 18; glyph: current ? "\ue5ca" : ""; size: 16; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Item { width: 8; height: 1 }
                        Icon { glyph: menu.model ? menu.model.playModeIcons[index] : ""; size: 18; color: current ? Theme.accent : Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        Item { width: 10; height: 1 }
                        AppText { text: modelData; font.pixelSize: Theme.bodyLarge; font.weight: current ? Font.DemiBold : Font.Normal; color: current ? Theme.accent : Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    }
                    onTriggered: if (menu.model) menu.model.choosePlaybackMode(index)
                }
            }
        }
    }

    // "Break settings" opens the spacer dialog through the panel's opener
    // (`queueDialogs`), "Add clap break" adds one.
    property Component breakActions: Component {
        AppMenu {
            id: menu
            required property QueueToolbarController model
            required property QueueDialogHost queueDialogs
            required property point anchorPoint
            objectName: "breakMenu"
            x: anchorPoint.x
            y: anchorPoint.y
            width: Math.min(Math.max(112, widestItem + leftPadding + rightPadding),
                            parent ? parent.width : 112)
            AppMenuItem {
                objectName: "breakSettingsItem"
                // This menu keeps the touch list's rows.
                implicitHeight: 48
                text: menu.model ? menu.model.breakSettingsText : ""
                contentItem: Row {
                    Icon { glyph: "\ue429"; size: 18; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                    Item { width: 10; height: 1 }
                    AppText { text: menu.model ? menu.model.breakSettingsText : ""; font.pixelSize: Theme.bodyLarge; anchors.verticalCenter: parent.verticalCenter }
                }
                onTriggered: if (menu.queueDialogs) menu.queueDialogs.openSpacerDialog()
            }
            AppMenuItem {
                objectName: "addClapBreakItem"
                implicitHeight: 48
                text: "Add clap break"
                contentItem: Row {
                    Icon { glyph: "\ue925"; size: 18; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                    Item { width: 10; height: 1 }
                    AppText { text: "Add clap break"; font.pixelSize: Theme.bodyLarge; anchors.verticalCenter: parent.verticalCenter }
                }
                onTriggered: if (menu.model) menu.model.addClapBreak()
            }
        }
    }
}
