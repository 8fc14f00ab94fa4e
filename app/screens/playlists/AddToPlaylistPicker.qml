import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Playlists

// The full-window list one's own playlists are picked from when a song goes
// into one; "New playlist…" asks for a name first. Closing it adds nothing.
Page {
    id: picker
    objectName: "addToPlaylistPicker"

    required property PlaylistViewModels viewModels
    required property PlaylistDialogs dialogs
    required property string trackId
    required property string trackTitle
    // Made with the picker, which owns it.
    readonly property PlaylistPickerModel model: viewModels.picker(trackTitle, picker)

    // The picker is done: its host takes it away.
    signal closed()

    function choose(playlistId, name) {
        picker.dialogs.addTo(picker.trackId, playlistId, name)
        picker.closed()
    }

    background: Rectangle { color: Theme.surface }

    header: Item {
        implicitHeight: 64
        AppIconButton {
            objectName: "pickerClose"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue5cd"
            color: Theme.onSurface
            tooltip: "Cancel"
            onClicked: picker.closed()
        }
        AppText {
            x: 60
            anchors.verticalCenter: parent.verticalCenter
            text: "Add to playlist"
            font.pixelSize: Theme.titleLarge
            font.weight: Font.DemiBold
        }
    }

    Shortcut { sequences: ["Esc", "Alt+Left"]; onActivated: picker.closed() }

    // "New playlist…": the name is asked over the picker (Esc closes the
    // prompt first), by a prompt that lives with the session, so a name half
    // typed survives the picker and the room; a name given closes the picker
    // too.
    property NamePrompt naming: null
    function askName() {
        picker.naming = picker.viewModels.askNewPlaylist(picker.trackId, picker)
    }
    Connections {
        target: picker.naming
        function onNamed() { picker.closed() }
    }

    AppListView {
        id: list
        objectName: "pickerList"
        anchors.fill: parent
        clip: true
        model: picker.model
        header: Column {
            width: ListView.view.width
            AppText {
                objectName: "pickerPrompt"
                width: parent.width
                leftPadding: 20; rightPadding: 20; topPadding: 14; bottomPadding: 4
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                text: picker.model ? picker.model.prompt : ""
            }
            Item {
                objectName: "newPlaylistRow"
                width: parent.width
                height: 52
                MouseArea { anchors.fill: parent; onClicked: picker.askName() }
                activeFocusOnTab: true
                Keys.onPressed: (event) => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                    picker.askName()
                    event.accepted = true
                }
                FocusRing { visible: parent.activeFocus; anchors.margins: 2 }
                Icon { x: 20; anchors.verticalCenter: parent.verticalCenter; glyph: "\ue145"; color: Theme.accent }
                AppText {
                    x: 60
                    anchors.verticalCenter: parent.verticalCenter
                    text: "New playlist…"
                    color: Theme.accent
                    font.weight: Font.DemiBold
                }
            }
            Hairline {
                visible: picker.model !== null && picker.model.playlistCount > 0
                width: parent.width; height: 1; color: Theme.outlineVariant
            }
        }
        delegate: Item {
            id: row
            required property string playlistId
            required property string name
            required property string count
            objectName: "pickerRow-" + playlistId
            width: ListView.view.width
            height: 56
            MouseArea { anchors.fill: parent; onClicked: picker.choose(row.playlistId, row.name) }
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                picker.choose(row.playlistId, row.name)
                event.accepted = true
            }
            FocusRing { objectName: "pickerRowFocusRing"; visible: row.activeFocus; anchors.margins: 2 }
            Icon { x: 20; anchors.verticalCenter: parent.verticalCenter; glyph: "\ue03d"; color: Theme.onSurfaceVariant }
            Column {
                x: 60
                width: parent.width - 80
                anchors.verticalCenter: parent.verticalCenter
                AppText { width: parent.width; text: row.name }
                AppText { text: row.count; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
            }
        }
    }
}
