import QtQuick
import QtQuick.Dialogs
import Korvanta.Library

// The desktop's dialogs behind "Upload files" and "Import folder…". The app
// runs without Qt Widgets, so they are Qt Quick's: the platform's native
// ones where there are any (Windows, macOS, a desktop portal).
Item {
    id: host

    // None when the screen was handed other dialogs.
    required property QuickFilePicker picker
    // A dialog is open and its answer not yet given.
    property bool asking: false

    Connections {
        target: host.picker
        function onAudioFilesRequested() { host.asking = true; files.open() }
        function onFolderRequested() { host.asking = true; folder.open() }
    }

    // Qt's own dialogs lie in the window's overlay and outlive this item: they
    // go with the screen that opened them (a resize across its layouts), and
    // the upload that asked ends with nothing chosen rather than waiting on
    // an answer that could no longer reach it.
    Component.onDestruction: {
        const waiting = asking
        asking = false
        files.close()
        folder.close()
        if (waiting && picker)
            picker.cancelled()
    }

    FileDialog {
        id: files
        fileMode: FileDialog.OpenFiles
        currentFolder: host.picker ? host.picker.startFolder : ""
        nameFilters: host.picker ? host.picker.nameFilters : []
        onAccepted: {
            if (!host.asking || !host.picker) return
            host.asking = false
            host.picker.filesChosen(selectedFiles)
        }
        onRejected: {
            if (!host.asking || !host.picker) return
            host.asking = false
            host.picker.cancelled()
        }
    }

    FolderDialog {
        id: folder
        currentFolder: host.picker ? host.picker.startFolder : ""
        onAccepted: {
            if (!host.asking || !host.picker) return
            host.asking = false
            host.picker.folderChosen(selectedFolder)
        }
        onRejected: {
            if (!host.asking || !host.picker) return
            host.asking = false
            host.picker.cancelled()
        }
    }
}
