import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Playlists

// "New playlist" over the playlist picker: the name of a playlist made for
// the song the picker was opened for. Cancel or Esc makes nothing and leaves
// the picker open.
PromptTextDialog {
    id: dialog
    objectName: "newPlaylistPrompt"

    // The picker's own: the song still goes in if the picker is rebuilt
    // under the prompt.
    required property PlaylistDialogs model
    required property string trackId

    parent: Overlay.overlay
    title: "New playlist"
    hint: "Playlist name"
    onFinished: (result) => { if (result && dialog.model) dialog.model.createAndAdd(dialog.trackId, result) }
}
