import QtQuick
import Korvanta.Ui

// One entry of the toolbar's menu, from a row of the toolbar's model: the
// actions that stay buttons take no room; a destructive entry is in the
// error colour, below a divider when ordinary ones come before it.
AppMenuItem {
    id: item

    required property var model
    signal chosen(int actionId)

    objectName: "toolbarMenu-" + model.actionId
    text: model.text
    iconGlyph: model.glyph
    destructive: model.destructive
    enabled: model.enabled
    visible: model.inMenu
    // The toolbar's menus keep the touch list's rows.
    implicitHeight: 48
    topPadding: model.dividerBefore ? 16 : 0
    height: model.inMenu ? implicitHeight + topPadding : 0
    onTriggered: item.chosen(model.actionId)

    Hairline {
        objectName: "toolbarMenuDivider"
        visible: item.model.dividerBefore
        y: 7
        width: parent.width
        height: 1
        color: Theme.outlineVariant
    }
}
