import QtQuick
import Korvanta.Ui
import Korvanta.Library

// The dance quick pick of the library's body: a strip of chips, one per
// dance folder, each opening its folder.
LibraryBodyRow {
    id: row

    required property var items

    implicitHeight: 64

    AppListView {
        id: quickPick
        objectName: "quickPickStrip"
        anchors.fill: parent
        clip: true
        orientation: ListView.Horizontal
        leftMargin: 8
        rightMargin: 8
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        // Every chip is made, in order: Tab and Shift+Tab go by the items
        // made, and would pass over a chip scrolled far off or not yet made.
        cacheBuffer: 20000
        model: row.items
        EdgeFade { id: quickPickFade; target: quickPick }
        // One Tab stop in the list's row: Left and Right walk the chips.
        KeyboardList { view: quickPick; idRole: "chipId"; oneTabStop: true }
        delegate: Rectangle {
            id: chip
            required property var modelData
            required property int index
            readonly property string chipId: modelData.id
            objectName: "quickPick-" + modelData.id
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            height: 44
            width: chipRow.implicitWidth + 40
            radius: height / 2
            color: chipHover.hovered ? Theme.surfaceContainerHigh : Theme.surfaceContainer
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
            HoverHandler { id: chipHover }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: row.controller.navigation.openFolder(chip.modelData.id) }
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                row.controller.navigation.openFolder(chip.modelData.id)
                event.accepted = true
            }
            // Tabbing along the strip brings the chip into view, and the
            // strip into the list's (scrolled away, it is still built).
            onActiveFocusChanged: if (activeFocus) {
                row.bringIntoView()
                quickPickFade.reveal(chip)
            }
            FocusRing { objectName: "chipFocusRing"; visible: chip.activeFocus; controlRadius: chip.radius }
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 10
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.modelData.title ?? ""
                    font.pixelSize: Theme.titleSmall
                    font.weight: Font.Bold
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: count.implicitWidth + 16
                    height: count.implicitHeight + 4
                    radius: height / 2
                    color: Theme.surfaceContainerHigh
                    AppText {
                        id: count
                        anchors.centerIn: parent
                        text: chip.modelData.count ?? ""
                        font.pixelSize: Theme.labelSmall
                        font.weight: Font.Bold
                        font.family: Theme.monoFontFamily
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
