import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.NowPlaying

// The player's error with "Dismiss", else the master's player-page line.
// The regular form keeps its fixed height whatever it shows; the phone form
// takes only what it shows.
Item {
    id: note
    required property NowPlayingViewModel vm
    property bool phone: false
    implicitHeight: phone ? (vm.footnoteShown ? line.implicitHeight + 4 : 0) : vm.footnoteHeight
    clip: true
    Behavior on implicitHeight { enabled: note.phone; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    RowLayout {
        id: line
        width: parent.width
        visible: note.vm.footnoteShown
        spacing: 6
        Icon {
            visible: !note.vm.footnoteIsError
            size: 14
            glyph: note.vm.footnoteGlyph
            color: note.vm.footnotePositive ? Theme.accent : Theme.tertiary
        }
        AppText {
            objectName: "footnoteText"
            Layout.fillWidth: true
            text: note.vm.footnoteText
            wrapMode: Text.Wrap
            maximumLineCount: note.vm.footnoteIsError ? 2 : 1
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySmall
            color: note.vm.footnoteIsError ? Theme.error : (note.vm.footnotePositive ? Theme.accent : Theme.tertiary)
        }
        AppIconButton {
            objectName: "dismissErrorButton"
            visible: note.vm.footnoteIsError
            implicitWidth: 28; implicitHeight: implicitWidth; size: 16; glyph: "\ue5cd"; tooltip: "Dismiss"
            onClicked: note.vm.clearError()
        }
        AppIconButton {
            visible: note.vm.footnoteOpensPlayer
            implicitWidth: 28; implicitHeight: implicitWidth; size: 16; glyph: "\ue89e"; tooltip: note.vm.footnoteButtonTooltip
            onClicked: note.vm.openAppleMusicPlayer()
        }
    }
}
