import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The synced tab: the folders kept in sync with Spotify, by name, each with
// its sync status and a "Sync now" button; or, with none, how to make one.
Item {
    id: pane

    required property LibraryScreenController controller
    readonly property LibrarySyncFlow sync: controller.syncFlow

    AppListView {
        id: list
        objectName: "syncedFolderList"
        anchors.fill: parent
        topMargin: 4
        bottomMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pane.sync.folders
        // Every row is made, in order: Tab and Shift+Tab go by the items
        // made, and would pass over a row scrolled far off or not yet made.
        cacheBuffer: 100000
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string folderId
            required property string name
            required property string status
            required property bool fault
            required property var covers
            objectName: "syncedFolder-" + folderId
            width: ListView.view.width
            height: 64
            onClicked: pane.controller.sources.openRow(row.folderId)
            focusPolicy: Qt.StrongFocus
            // The list follows the keyboard down its rows and their buttons.
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
            Keys.onReturnPressed: (event) => { row.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { row.clicked(); event.accepted = true }
            background: Item {
                FocusRing {
                    visible: row.visualFocus
                    anchors.margins: 0
                }
            }
            contentItem: RowLayout {
                spacing: 14
                Item {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    FolderCoverMosaic {
                        anchors.fill: parent
                        previewUrls: row.covers
                        httpBase: pane.controller.httpBase
                        size: 44
                        radius: 6
                    }
                    SyncedBadge {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -3
                        anchors.bottomMargin: -3
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        objectName: "syncedFolderName"
                        Layout.fillWidth: true
                        text: row.name
                        font.weight: Font.DemiBold
                    }
                    AppText {
                        objectName: "syncedFolderStatus"
                        Layout.fillWidth: true
                        text: row.status
                        font.pixelSize: Theme.bodySmall
                        color: row.fault ? Theme.error : Theme.onSurfaceVariant
                    }
                }
                AppIconButton {
                    objectName: "syncNow"
                    visible: pane.controller.ownLibraryShown
                    glyph: "\ue627"
                    size: 18
                    tooltip: "Sync now"
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                    enabled: !pane.controller.busy
                    onClicked: pane.sync.syncNow(row.folderId)
                }
            }
            Hairline {
                visible: row.index > 0
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: Theme.outlineVariant
            }
        }
    }

    AppEmptyState {
        objectName: "syncedEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: list.count === 0
        iconText: "\ue627"
        title: "No synced playlists yet"
        message: "Import a Spotify playlist and choose \"Keep in sync\" to mirror it here — it stays up to date with Spotify automatically."
        AppButton {
            objectName: "importSpotifyPlaylist"
            visible: pane.controller.ownLibraryShown
            kind: "tonal"
            iconGlyph: "\ue157"
            text: "Import a Spotify playlist"
            enabled: !pane.controller.busy
            onClicked: pane.controller.importFlow.openImportDialog()
        }
    }
}
