import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Inline rename of a title (tap it, type, Enter; Esc leaves it) and the
// editable chips.
Rectangle {
    color: Theme.surface

    Column {
        x: 24; y: 20
        spacing: 20
        width: parent.width - 48

        AppText {
            text: "Rename"
            font.pixelSize: Theme.titleLarge
            color: Theme.onSurface
        }
        InlineRenameTitle {
            id: title
            width: 360
            text: "Saturday practice"
            renamable: true
            onRenamed: (name) => { text = name; last.text = "Renamed to \"" + name + "\"" }
        }
        InlineRenameTitle {
            width: 360
            text: "Fixed title (not renamable)"
        }
        AppText {
            id: last
            text: "Tap the first title to rename it."
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Row {
            spacing: 8
            AppEditableChip { label: "Waltz · 29 bpm"; iconText: "\ue3c9"; tooltip: "Change the dance" }
            AppEditableChip { label: "1:45"; iconText: "\ue192"; customized: true; tooltip: "Length set by hand" }
            AppEditableChip { label: "Fade 4 s"; iconText: "\ue429" }
        }
    }
}
