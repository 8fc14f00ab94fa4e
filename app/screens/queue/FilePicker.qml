import QtQuick
import QtQuick.Dialogs

// The desktop's file dialog for several audio files. The app runs without
// Qt Widgets, so the dialog is Qt Quick's: the platform's native one where
// there is one (Windows, macOS, a desktop portal), Qt's own otherwise.
// Anything with the same `pickAudioFiles(done)` can stand in for it (tests
// hand a fake that answers at once).
Item {
    id: picker

    property var pending: null

    // `done` gets the picked files' addresses; a cancel calls nothing.
    function pickAudioFiles(done) {
        pending = done
        dialog.open()
    }

    FileDialog {
        id: dialog
        title: "Pick audio files to queue"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Audio files (*.mp3 *.m4a *.aac *.flac *.wav *.ogg *.opus *.wma)"]
        onAccepted: {
            const done = picker.pending
            picker.pending = null
            if (done && selectedFiles.length > 0) done(selectedFiles)
        }
        onRejected: picker.pending = null
    }
}
