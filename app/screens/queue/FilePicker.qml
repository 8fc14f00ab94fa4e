import QtQuick
import QtQuick.Dialogs

// The desktop's file dialog for several audio files. The app runs without
// Qt Widgets, so the dialog is Qt Quick's: the platform's native one where
// there is one (Windows, macOS, a desktop portal), Qt's own otherwise.
// A FilePicker with its own `pickAudioFiles` can stand in for it (tests hand
// one that answers at once).
Item {
    id: picker

    property var pending: null
    property var pendingCancel: null

    // `done` gets the picked files' addresses; a cancel calls `cancelled`.
    function pickAudioFiles(done, cancelled) {
        pending = done
        pendingCancel = cancelled
        dialog.open()
    }

    // Qt's own dialog lies in the window's overlay and outlives this item:
    // it goes with the panel that asked (a resize across the room's
    // layouts), as its answer would reach nothing.
    Component.onDestruction: {
        pending = null
        pendingCancel = null
        dialog.close()
    }

    FileDialog {
        id: dialog
        title: "Pick audio files to queue"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Audio files (*.mp3 *.m4a *.aac *.flac *.wav *.ogg *.opus *.wma)"]
        onAccepted: {
            const done = picker.pending
            picker.pending = null
            picker.pendingCancel = null
            if (done) done(selectedFiles)
        }
        onRejected: {
            const cancelled = picker.pendingCancel
            picker.pending = null
            picker.pendingCancel = null
            if (cancelled) cancelled()
        }
    }
}
