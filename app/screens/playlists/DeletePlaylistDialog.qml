import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Playlists

// "Delete playlist?": only "Delete" deletes; Cancel, Esc or a tap beside it
// leave the playlist alone.
AppDialog {
    id: dialog
    objectName: "deletePlaylistDialog"

    // Its own, made by the dialog host: the delete outlives the pane that asked.
    required property PlaylistDialogs model
    required property string playlistId
    required property string playlistName

    modal: true
    width: Math.min(420, parent ? parent.width - 48 : 420)
    title: "Delete playlist?"

    AppText {
        id: question
        objectName: "deleteQuestion"
        width: parent.width
        // A name with no space in it breaks where the line ends.
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: Theme.onSurfaceVariant
    }
    // The name is the dialog's for its whole life.
    Component.onCompleted: question.text = model.deleteQuestion(playlistName)

    buttons: [
        AppButton { objectName: "cancelDelete"; kind: "text"; text: "Cancel"; onClicked: dialog.close() },
        AppButton {
            objectName: "confirmDelete"
            kind: "tonal"
            destructive: true
            text: "Delete"
            onClicked: {
                dialog.model.remove(dialog.playlistId)
                dialog.close()
            }
        }
    ]
}
