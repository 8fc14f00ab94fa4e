import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// One entry of an AppMenu: the app's font on the menu's surface, the
// checked (selected) entry in the accent with a check mark.
T.MenuItem {
    id: item

    // An action that removes or leaves something, in the error colour.
    property bool destructive: false
    // A leading icon (code point) before the label.
    property string iconGlyph: ""

    readonly property color contentColor: !enabled
        ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        : destructive ? Theme.error : checked ? Theme.accent : Theme.onSurface
    // A leading icon is quieter than its label, unless it says more (the
    // entry chosen, a destructive one, one that cannot be chosen).
    readonly property color iconColor: enabled && !destructive && !checked ? Theme.onSurfaceVariant : contentColor

    // A destructive entry after others stands apart behind a divider, in
    // every menu, so a slip of the pointer never lands on it.
    readonly property bool dividerAbove: {
        if (!destructive || !menu) return false
        const entries = menu.count
        for (let i = 1; i < entries; ++i) {
            if (menu.itemAt(i) !== item) continue
            const before = menu.itemAt(i - 1)
            return before !== null && before.destructive === false
        }
        return false
    }
    readonly property real dividerSpace: dividerAbove ? 9 : 0

    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    // A desktop menu's row: pointer-sized, not a touch list's; an entry of
    // two lines takes what they need.
    implicitHeight: Math.max(40, implicitContentHeight + 12) + dividerSpace
    topInset: dividerSpace
    topPadding: dividerSpace
    // Room after the longest label, so its own "…" never reads as a cut.
    leftPadding: 14
    rightPadding: 28
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge

    contentItem: Item {
        readonly property real iconSpace: item.checkable || item.iconGlyph !== "" ? 32 : 0
        implicitWidth: iconSpace + label.implicitWidth
        implicitHeight: label.implicitHeight
        Icon {
            objectName: "menuItemIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: item.checkable || item.iconGlyph !== ""
            glyph: item.checkable && item.checked ? "\ue5ca" : item.iconGlyph
            size: 20
            color: item.iconColor
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            id: label
            objectName: "menuItemLabel"
            x: parent.iconSpace
            width: parent.width - parent.iconSpace
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.font
            color: item.contentColor
            elide: Text.ElideRight
            // A folder's or a playlist's name may hold a line break.
            maximumLineCount: 1
        }
    }

    // The divider is the kit's menu separator's line: the outline tones lie
    // too close to the menu's raised surface to be seen on it.
    Hairline {
        objectName: "menuItemDivider"
        visible: item.dividerAbove
        y: 4
        width: item.width
        height: 1
        color: Qt.alpha(Theme.onSurface, 0.16)
    }

    background: Rectangle {
        implicitWidth: 112
        // Inside the menu's rounded edge.
        x: 4
        width: item.width - 8
        radius: 6
        color: Theme.onSurface
        opacity: !item.enabled ? 0 : item.down ? 0.12 : (item.highlighted || item.hovered) ? 0.08 : 0
    }
}
