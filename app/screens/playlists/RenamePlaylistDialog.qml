import QtQuick
import Korvanta.Ui
import Korvanta.Playlists

// "Rename playlist", opened at the playlist's name. Any name sent is sent,
// also the same one; an empty one or Cancel sends nothing.
PromptTextDialog {
    id: dialog
    objectName: "renamePlaylistDialog"

    required property PlaylistViewModels viewModels
    required property PlaylistDialogs dialogs
    required property string playlistId
    required property string playlistName
    readonly property QtObject route: viewModels.route("rename-playlist", dialog)

    title: "Rename playlist"
    hint: "Playlist name"
    initial: playlistName
    onFinished: (result) => { if (result) dialog.dialogs.rename(dialog.playlistId, result) }
}
