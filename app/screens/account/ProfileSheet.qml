import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// Everything about the account, in one column. Items that lead elsewhere
// are signals for the host, which closes the sheet first.
Rectangle {
    id: sheet
    required property ProfileViewModel vm
    signal openSharing()
    signal openLinkedAccounts()
    signal openShortcuts()
    signal startUpdate()
    signal askSignOutEverywhere()
    signal askDelete()
    color: Theme.surfaceContainerLow
    radius: 16
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        visible: sheet.vm.signedIn
        x: 16; y: 16
        width: parent.width - 32
        spacing: 8
        Rectangle { Layout.alignment: Qt.AlignHCenter; width: 36; height: 4; radius: 2; color: Theme.outlineVariant }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            UserAvatar { objectName: "profileAvatar"; diameter: 40; pictureUrl: sheet.vm.pictureUrl }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                AppText { objectName: "profileName"; Layout.fillWidth: true; text: sheet.vm.displayName; font.bold: true; maximumLineCount: 1 }
                AppText { objectName: "profileStatus"; text: sheet.vm.statusLine; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
            }
        }
        AppText { text: "Theme color"; font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.vm.swatches
                Rectangle {
                    id: swatch
                    required property int index
                    required property color swatchColor
                    required property bool selected
                    objectName: "swatch" + index
                    width: 40; height: 40; radius: 20
                    color: swatchColor
                    border.width: 3
                    border.color: selected ? Theme.onSurface : "transparent"
                    activeFocusOnTab: true
                    Keys.onPressed: (event) => sheet.pressOnKey(event, () => sheet.vm.pickSwatch(swatch.index))
                    Icon { objectName: "swatchCheck"; anchors.centerIn: parent; visible: swatch.selected; glyph: "\ue5ca"; size: 22; color: "white" }
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: sheet.vm.pickSwatch(swatch.index) }
                    FocusRing { visible: swatch.activeFocus; controlRadius: swatch.radius }
                }
            }
        }
        Hairline { Layout.fillWidth: true; height: 1 }
        SheetItem { objectName: "updateItem"; visible: sheet.vm.updateLabel.length > 0; glyph: "\ue923"; label: sheet.vm.updateLabel; onTapped: sheet.startUpdate() }
        SheetItem { glyph: "\ue2c9"; label: "Library sharing"; onTapped: sheet.openSharing() }
        SheetItem { glyph: "\ue157"; label: "Linked accounts"; onTapped: sheet.openLinkedAccounts() }
        SheetItem { objectName: "adminItem"; visible: sheet.vm.isAdmin; glyph: "\uef3d"; label: "Admin panel"; onTapped: sheet.vm.openAdminPanel() }
        SheetItem { glyph: "\ue312"; label: "Keyboard shortcuts"; onTapped: sheet.openShortcuts() }
        Hairline { Layout.fillWidth: true; height: 1 }
        SheetItem { glyph: "\ue2c4"; label: "Download my data"; onTapped: sheet.vm.downloadMyData() }
        SheetItem { glyph: "\ue1b1"; label: "Sign out all devices"; onTapped: sheet.askSignOutEverywhere() }
        SheetItem { glyph: "\ue879"; label: "Disconnect"; destructive: true; onTapped: sheet.vm.signOutHere() }
        SheetItem { glyph: "\ue92b"; label: "Delete account"; destructive: true; onTapped: sheet.askDelete() }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            AppButton { text: "Privacy"; onClicked: sheet.vm.openLegal("privacy") }
            AppText { text: "·"; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            AppButton { text: "Terms"; onClicked: sheet.vm.openLegal("terms") }
            AppText { text: "·"; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            AppButton { text: "Music licensing"; onClicked: sheet.vm.openLegal("licensing") }
        }
        AppText { visible: text.length > 0; Layout.alignment: Qt.AlignHCenter; text: sheet.vm.versionText; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
    }

    // Enter, Return and Space act on the focused swatch, as a tap.
    function pressOnKey(event, act) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            act()
        }
    }

    component SheetItem: Rectangle {
        id: item
        property string glyph
        property string label
        property bool destructive: false
        signal tapped()
        Layout.fillWidth: true
        implicitHeight: 44
        radius: 8
        color: tap.pressed ? Theme.surfaceContainerHigh : "transparent"
        activeFocusOnTab: true
        // Enter, Return and Space act on it, as a tap.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                event.accepted = true
                item.tapped()
            }
        }
        TapHandler { id: tap; gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: item.tapped() }
        FocusRing { visible: item.activeFocus; controlRadius: item.radius }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8; anchors.rightMargin: 8
            spacing: 12
            Icon { glyph: item.glyph; size: 20; color: item.destructive ? Theme.error : Theme.onSurfaceVariant }
            AppText { Layout.fillWidth: true; text: item.label; font.weight: Font.Medium; color: item.destructive ? Theme.error : Theme.onSurface }
            Icon { visible: !item.destructive; glyph: "\ue5cc"; size: 18; color: Theme.onSurfaceVariant }
        }
    }
}
