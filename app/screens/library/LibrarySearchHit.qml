import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// A folder or a track the search found (`kind` "searchFolder" or
// "searchTrack"): a tap or Enter opens the folder, or takes the track as a
// track's tap in its folder does.
LibraryBodyRow {
    id: row

    required property var itemId
    required property var title
    required property var subtitle
    required property var source

    readonly property bool isFolder: kind === "searchFolder"

    implicitHeight: 56

    Item {
        id: hit
        objectName: "searchHit"
        anchors.fill: parent
        function activate() {
            if (row.isFolder) row.controller.navigation.openFoundFolder(row.itemId)
            else row.controller.tapFoundTrack(row.itemId)
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: hit.activate()
        }
        activeFocusOnTab: !row.pooled
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            hit.activate()
            event.accepted = true
        }
        onActiveFocusChanged: if (activeFocus) row.bringIntoView()
        FocusRing { visible: hit.activeFocus; anchors.margins: 2 }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 16
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Icon {
                    visible: row.isFolder
                    glyph: "\ue2c7"
                    size: 20
                    color: Theme.onSurfaceVariant
                }
                SourceMark {
                    objectName: "hitSource"
                    visible: !row.isFolder
                    anchors.fill: parent
                    source: row.isFolder ? "" : (row.source ?? "")
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    text: row.title ?? ""
                }
                AppText {
                    objectName: "rowSubtitle"
                    Layout.fillWidth: true
                    text: row.subtitle ?? ""
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            Icon {
                objectName: "trailing"
                readonly property bool adds: !row.isFolder && row.controller.foundTrackTapAdds
                glyph: adds ? "\ue148" : "\ue5cc"
                size: adds ? 22 : 20
                color: adds ? Theme.accent : Theme.onSurfaceVariant
            }
        }
    }
}
