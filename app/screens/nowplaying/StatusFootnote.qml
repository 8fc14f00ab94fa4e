import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// The player's error with "Dismiss", else the master's player-page line.
// The regular form keeps 44 px whatever it shows; the phone form takes only
// what it shows.
Item {
    id: note
    property var vm
    property bool phone: false
    readonly property int kind: vm.footnoteKind
    implicitHeight: phone ? (kind === 0 ? 0 : line.implicitHeight + 4) : 44
    clip: true
    Behavior on implicitHeight { enabled: note.phone; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    RowLayout {
        id: line
        width: parent.width
        visible: note.kind !== 0
        spacing: 6
        NpIcon {
            visible: note.kind !== 1
            size: 14
            glyph: note.vm.footnotePositive ? "\ue86c" : "\ue88e"
            color: note.vm.footnotePositive ? Theme.primary : Theme.tertiary
        }
        Text {
            font.family: Theme.fontFamily
            Layout.fillWidth: true
            text: note.vm.footnoteText
            wrapMode: Text.Wrap
            maximumLineCount: note.kind === 1 ? 2 : 1
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySmall
            color: note.kind === 1 ? Theme.error : (note.vm.footnotePositive ? Theme.primary : Theme.tertiary)
        }
        TransportButton {
            visible: note.kind === 1
            implicitWidth: 28; iconSize: 16; glyph: "\ue5cd"; tip: "Dismiss"
            onClicked: note.vm.clearError()
        }
        TransportButton {
            visible: note.kind === 2
            implicitWidth: 28; iconSize: 16; glyph: "\ue89e"; tip: note.vm.footnoteButtonTooltip
            onClicked: note.vm.openAppleMusicPlayer()
        }
    }
}
