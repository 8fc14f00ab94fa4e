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

    Connections {
        target: host.picker
        function onAudioFilesRequested() { files.open() }
        function onFolderRequested() { folder.open() }
    }

    FileDialog {
        id: files
        fileMode: FileDialog.OpenFiles
        currentFolder: host.picker ? host.picker.startFolder : ""
        nameFilters: host.picker ? host.picker.nameFilters : []
        onAccepted: host.picker.filesChosen(selectedFiles)
        onRejected: host.picker.cancelled()
    }

    FolderDialog {
        id: folder
        currentFolder: host.picker ? host.picker.startFolder : ""
        onAccepted: host.picker.folderChosen(selectedFolder)
        onRejected: host.picker.cancelled()
    }
}
