import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Playlists

// One saved playlist: its rows in order, dragged by their handle into a new
// order, tapped to queue the song, or taken out; "Random song" asks the room
// for a pick from it.
AppPage {
    id: page
    objectName: "playlistDetailPage"

    required property PlaylistViewModels viewModels
    required property string playlistId
    // The server's HTTP base, for relative cover addresses.
    property string httpBase: ""
    // Made with the page, which owns it.
    readonly property PlaylistDetailModel model: viewModels.playlistDetail(playlistId, page)

    header: PlaylistDetailHeader {
        title: page.model ? page.model.name : ""
        subtitle: page.model ? page.model.subtitle : ""
        renamable: true
        onBack: page.back()
        onRenamed: (name) => page.model.rename(name)
        onDrafted: (text) => page.model.typeTitle(text)
        PlayInRoomButton {
            inRoom: page.model ? page.model.inRoom : false
            canPlay: page.model ? page.model.canPlay : false
            onClicked: page.model.play()
        }
    }

    Hairline { id: divider; width: parent.width; height: 1; color: Theme.outlineVariant }

    AppText {
        objectName: "playlistEmptyHint"
        visible: page.model !== null && !page.model.hasItems
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 32 }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
        color: Theme.onSurfaceVariant
        text: "Open the library and use \"Add to playlist…\" on a song to get started."
    }

    DeferrableReorderableList {
        id: list
        objectName: "playlistItems"
        visible: page.model !== null && page.model.hasItems
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: random.visible ? random.top : parent.bottom }
        model: page.model ? page.model.items : null
        rowDelegate: PlaylistItemRow {
            width: parent ? parent.width : 0
            rowModel: parent ? parent.model : null
            rowIndex: parent ? parent.index : -1
            reorderView: parent ? parent.reorderView : null
            httpBase: page.httpBase
            onTapped: page.model.addToQueue(itemId)
            onRemoved: page.model.remove(itemId)
        }
        onReorder: (from, to) => page.model.move(from, to)
    }

    GlassActionButton {
        id: random
        objectName: "randomSong"
        visible: page.model !== null && page.model.inRoom && page.model.hasItems
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 12; rightMargin: 12; bottomMargin: 10 }
        label: "Random song"
        detail: page.model ? page.model.randomSuffix : ""
        onClicked: page.model.addRandom()
    }
}
