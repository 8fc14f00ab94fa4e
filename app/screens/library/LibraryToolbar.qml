import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The library's toolbar: the source tabs, then the actions of what is shown,
// those that do not fit in its menu. Wide, the tabs and the actions share a
// row; narrow (`compact`) the tabs take the whole width and the actions sit
// under them, right.
GridLayout {
    id: toolbarGrid
    objectName: "libraryToolbar"

    required property LibraryScreenController controller
    property bool compact: false

    // One of the toolbar's menus asked for, under `button`.
    signal menuRequested(string kind, Item button)

    columns: compact ? 1 : 2
    columnSpacing: 2
    rowSpacing: 6

    // The tabs keep their full width: the buttons get what they leave, and
    // the toolbar moves those that do not fit into its menu.
    Binding {
        target: toolbarGrid.controller.toolbar
        property: "room"
        value: toolbarGrid.compact ? toolbarGrid.width
                                   : toolbarGrid.width - tabStrip.rowWidth - toolbarGrid.columnSpacing
    }

    LibraryTabs {
        id: tabStrip
        Layout.fillWidth: true
        Layout.preferredWidth: rowWidth
        Layout.preferredHeight: 44
        controller: toolbarGrid.controller
        compact: toolbarGrid.compact
    }

    RowLayout {
        objectName: "toolbarActions"
        visible: toolbarButtons.count > 0 || toolbarGrid.controller.toolbar.hasMenu
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        spacing: 2
        // A list, not a repeater: actions that move between the buttons
        // and the menu come and go at their places.
        AppListView {
            id: toolbarButtons
            objectName: "toolbarButtons"
            Layout.preferredWidth: contentWidth
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            interactive: false
            // Every action is made, so the list can be as wide as them.
            cacheBuffer: 1000
            model: toolbarGrid.controller.toolbar
            // Tab meets the buttons in the row's order, also one made
            // later (an action back from the menu as the window widens).
            KeyboardList { view: toolbarButtons; idRole: "actionId"; tabByRows: true }
            delegate: AppIconButton {
                objectName: "toolbar-" + model.actionId
                readonly property var actionId: model.actionId
                visible: !model.inMenu
                // As wide as the toolbar's rule counts it.
                width: model.inMenu ? 0 : 40
                height: 40
                glyph: model.glyph
                tooltip: model.tooltip
                enabled: model.enabled
                color: model.highlighted ? Theme.accent : Theme.onSurfaceVariant
                onClicked: toolbarGrid.controller.runToolbarAction(model.actionId)
            }
        }
        AppIconButton {
            objectName: "toolbarMenuButton"
            visible: toolbarGrid.controller.toolbar.hasMenu
            glyph: "\ue5d4"
            tooltip: toolbarGrid.controller.toolbar.menuTooltip
            enabled: toolbarGrid.controller.toolbar.menuEnabled
            onClicked: toolbarGrid.menuRequested("library-toolbar-menu", this)
        }
    }
}
