import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// "New ▾": a blank round, or one of the competition presets with its dances.
AppMenu {
    id: menu
    objectName: "newRoundMenu"

    required property TemplateListController list
    required property PracticeViewModels viewModels
    readonly property QtObject route: viewModels.route("new-round-menu", menu)

    // The presets' rows come in after the menu measures its items.
    width: 400

    AppMenuItem {
        objectName: "blankRound"
        text: "Blank round…"
        onTriggered: menu.list.requestCreate()
    }
    MenuSeparator {}
    Instantiator {
        model: menu.list.presets
        onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
        delegate: AppMenuItem {
            id: presetItem
            required property int index
            required property var modelData
            objectName: "preset" + index
            text: modelData.name
            implicitHeight: 56
            onTriggered: menu.list.createFromPreset(presetItem.index)
            contentItem: RowLayout {
                spacing: 12
                Icon { glyph: "\ue65f"; size: 20; color: Theme.accent }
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
