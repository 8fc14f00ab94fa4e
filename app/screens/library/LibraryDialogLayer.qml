import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library
import Korvanta.Playlists

// Shows each dialog the library screen opens on its host, newest on top.
// A dialog closes once its model is answered; any other close (Cancel, Esc,
// the scrim) answers nothing.
Item {
    id: layer

    // None: the screen's dialogs are answered elsewhere.
    required property LibraryDialogHost host
    property var shown: []

    Connections {
        target: layer.host
        function onDialogChanged() { layer.showNewest() }
    }

    function showNewest() {
        const model = layer.host ? layer.host.dialog : null
        if (!model || shown.indexOf(model) >= 0) return
        const component = ({ confirm: popups.confirm, prompt: popups.prompt, correctBpm: popups.correctBpm,
                             targetBpm: popups.targetBpm, erase: popups.erase,
                             importTarget: importTargetSheet, importFolder: importFolderSheet,
                             spotifyMode: spotifyModeDialog, folderTree: folderTreeDialog,
                             folderShare: popups.folderShare, addToPlaylist: playlistPicker })[model.kind]
        if (!component) return
        if (model.kind === "addToPlaylist" && !layer.playlistDialogs)
            layer.playlistDialogs = model.playlistViews.dialogs(layer)
        const view = component.createObject(layer, { model: model })
        if (!view) return
        shown = shown.concat([model])
        layer.host.adopt(model, view)
        view.closed.connect(() => {
            // Closed by the layer's own teardown: the model goes with the view.
            if (!layer)
                return
            layer.shown = layer.shown.filter(m => m !== model)
            model.dismiss()
            view.destroy()
        })
        view.open()
    }

    // The playlist picker's requests outlive the picker: a song added just
    // before it closes still reports how that went while the screen stays.
    property PlaylistDialogs playlistDialogs: null

    // An import's questions.
    Component { id: importTargetSheet; ImportTargetSheet {} }
    Component { id: importFolderSheet; ImportFolderSheet {} }
    Component { id: spotifyModeDialog; SpotifyImportModeDialog {} }
    Component { id: folderTreeDialog; FolderTreePickerDialog {} }

    // The dialogs themselves, as the window's dialog host makes them too.
    LibraryPopups { id: popups }

    // The playlists' own picker over the whole window.
    Component {
        id: playlistPicker
        AppPopup {
            id: p
            required property LibraryAddToPlaylistModel model
            // Read here: inside the picker, an Item, `layer` names its own
            // layer property.
            readonly property PlaylistDialogs dialogs: layer.playlistDialogs
            objectName: "addToPlaylistHost"
            modal: true
            // The keys go to the picker, never to the library behind it.
            focus: true
            x: 0
            y: 0
            width: Overlay.overlay ? Overlay.overlay.width : 0
            height: Overlay.overlay ? Overlay.overlay.height : 0
            padding: 0
            closePolicy: Popup.CloseOnEscape
            contentItem: AddToPlaylistPicker {
                viewModels: p.model.playlistViews
                dialogs: p.dialogs
                trackId: p.model.trackId
                trackTitle: p.model.trackTitle
                onClosed: p.close()
            }
        }
    }
}
