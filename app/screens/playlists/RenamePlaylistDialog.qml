import QtQuick
import Korvanta.Ui
import Korvanta.Playlists

// "Rename playlist", opened at the playlist's name. Any name sent is sent,
// also the same one; an empty one or Cancel sends nothing.
PromptTextDialog {
    id: dialog
    objectName: "renamePlaylistDialog"

    // Its own, made by the dialog host: the rename outlives the pane that asked.
    required property PlaylistDialogs model
    required property string playlistId
    required property string playlistName

    title: "Rename playlist"
    hint: "Playlist name"
    initial: playlistName
    onFinished: (result) => { if (result) dialog.model.rename(dialog.playlistId, result) }
}
