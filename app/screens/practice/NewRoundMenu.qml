import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// "New ▾": a blank round, or one of the competition presets with its dances.
// Opened by the window's dialog host for the rounds' list (its model), under
// the button that asked.
AppMenu {
    id: menu
    objectName: "newRoundMenu"

    required property TemplateListController model
    readonly property TemplateListController list: model
    required property point anchorPoint
    x: anchorPoint.x
    y: anchorPoint.y

    // As wide as its widest entry, at most 440 px (and never past the window).
    width: Math.min(440, Math.max(112, widestItem + leftPadding + rightPadding),
                    Overlay.overlay ? Overlay.overlay.width : 440)

    AppMenuItem {
        objectName: "blankRound"
        iconGlyph: "\ue3c9"
        text: "Blank round…"
        onTriggered: menu.list.requestCreate()
    }
    AppMenuSeparator {}
    Instantiator {
        model: menu.list ? menu.list.presets : []
        onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
        delegate: AppMenuItem {
            id: presetItem
            required property int index
            required property var modelData
            objectName: "preset" + index
            text: modelData.name
            onTriggered: menu.list.createFromPreset(presetItem.index)
            contentItem: RowLayout {
                spacing: 12
                Icon { glyph: "\ue65f"; size: 20; color: Theme.onSurfaceVariant }
                ColumnLayout {
                    spacing: 0
                    Layout.maximumWidth: 380
                    AppText { text: presetItem.modelData.name; Layout.fillWidth: true }
                    AppText {
                        text: presetItem.modelData.dances
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.bodySmall
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
