import QtQuick
import Korvanta.Ui

// A folder filler's choice between a fresh random song each break and the
// same one for every break. It keeps no state: `sameSong` is the filler's,
// and a choice is handed to `chosen` for the owner to apply
// (FillerPick::withSameSong).
Row {
    id: toggle

    property bool sameSong: false
    signal chosen(bool sameSong)

    topPadding: 10
    spacing: 0

    Repeater {
        model: [{ label: "Fresh each break", icon: "\ue043", same: false },
                { label: "Same song", icon: "\ue040", same: true }]
        delegate: Rectangle {
            required property var modelData
            required property int index
            readonly property bool selected: toggle.sameSong === modelData.same
            objectName: modelData.same ? "fillerSameSong" : "fillerFreshEachBreak"
            width: label.implicitWidth + 32
            height: 36
            radius: 18
            color: selected ? Theme.primaryContainer : "transparent"
            border.width: 1
            border.color: Theme.outline
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: modelData.icon
                    size: 18
                    color: selected ? Theme.onPrimaryContainer : Theme.onSurface
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    font.pixelSize: Theme.labelLarge
                    color: selected ? Theme.onPrimaryContainer : Theme.onSurface
                }
            }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: toggle.chosen(modelData.same) }
        }
    }
}
