import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Playlists

// One playlist of a linked Apple Music library, one's own or a member's:
// loading, the failure with "Try again", or the songs; a tap queues a song,
// "Random song" hands the room the whole list to draw from.
AppPage {
    id: page
    objectName: "appleMusicDetailPage"

    required property PlaylistViewModels viewModels
    required property string playlistId
    required property string playlistName
    // Empty for one's own library.
    property string ownerUserId: ""
    property string httpBase: ""
    // Made with the page, which owns it.
    readonly property AppleMusicPlaylistDetailModel model: viewModels.appleMusicDetail(playlistId, playlistName,
                                                                                      ownerUserId, page)

    readonly property bool loading: model !== null && model.status === AppleMusicPlaylistDetailModel.Loading
    readonly property bool failed: model !== null && model.status === AppleMusicPlaylistDetailModel.Failed
    readonly property bool loaded: model !== null && model.status === AppleMusicPlaylistDetailModel.Loaded

    // While it loads, the skeleton alone shows.
    header: PlaylistDetailHeader {
        visible: !page.loading
        title: page.model ? page.model.title : page.playlistName
        subtitle: page.model ? page.model.subtitle : ""
        onBack: page.back()
        Item {
            implicitWidth: page.failed ? retry.implicitWidth : play.implicitWidth
            implicitHeight: page.failed ? retry.implicitHeight : play.implicitHeight
            width: implicitWidth
            height: implicitHeight
            visible: !page.loading
            AppButton {
                id: retry
                objectName: "tryAgain"
                visible: page.failed
                kind: "outlined"
                iconGlyph: "\ue5d5"
                text: "Try again"
                onClicked: page.model.retry()
            }
            PlayInRoomButton {
                id: play
                visible: page.loaded
                inRoom: page.model ? page.model.inRoom : false
                canPlay: page.model ? page.model.canPlay : false
                onClicked: page.model.play()
            }
        }
    }

    Hairline { id: divider; width: parent.width; height: 1; color: Theme.outlineVariant; visible: !page.loading }

    SkeletonList {
        objectName: "appleMusicSkeleton"
        visible: page.loading
        anchors.fill: parent
        rows: 8
    }

    AppEmptyState {
        visible: page.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, maximumWidth)
        error: true
        iconText: "\ue2c1" // cloud off
        messageName: "appleMusicError"
        message: page.model ? page.model.errorMessage : ""
    }

    AppEmptyState {
        visible: page.loaded && !page.model.hasTracks
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, maximumWidth)
        iconText: "\ue03d" // queue music
        messageName: "appleMusicEmpty"
        message: "This Apple Music playlist is empty."
    }

    AppListView {
        id: list
        objectName: "appleMusicTracks"
        visible: page.loaded && page.model.hasTracks
        clip: true
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: random.visible ? random.top : parent.bottom }
        model: page.model ? page.model.tracks : null
        delegate: Item {
            id: row
            required property string trackId
            required property string title
            required property string line
            required property string coverUrl
            objectName: "appleMusicRow-" + trackId
            width: ListView.view.width
            height: 56
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                page.model.enqueue(row.trackId)
                event.accepted = true
            }
            Rectangle {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 2; bottomMargin: 2 }
                radius: 8
                color: tap.pressed ? Theme.surfaceContainerHigh : "transparent"
                MouseArea { id: tap; anchors.fill: parent; onClicked: page.model.enqueue(row.trackId) }
                FocusRing { visible: row.activeFocus; anchors.margins: 0 }
                CoverImage {
                    id: cover
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    coverUrl: row.coverUrl
                    httpBase: page.httpBase
                    title: row.title
                    size: 40
                    radius: 6
                    Rectangle {
                        width: 10; height: 10; radius: 5
                        anchors { right: parent.right; bottom: parent.bottom }
                        color: "#FA243C"
                        border.width: 1.5
                        border.color: Theme.surface
                    }
                }
                Column {
                    anchors { left: cover.right; leftMargin: 10; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    AppText { width: parent.width; text: row.title; font.pixelSize: Theme.titleSmall; font.weight: Font.DemiBold }
                    AppText {
                        objectName: "appleMusicRowLine"
                        width: parent.width
                        visible: row.line !== ""
                        text: row.line
                        font.pixelSize: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    GlassActionButton {
        id: random
        objectName: "randomSong"
        visible: page.loaded && page.model.inRoom && page.model.hasTracks
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 12; rightMargin: 12; bottomMargin: 10 }
        label: "Random song"
        detail: page.model ? page.model.randomSuffix : ""
        onClicked: page.model.addRandom()
    }
}
