import QtQuick
import Korvanta.Ui
import Korvanta.NowPlaying

// A gap's countdown, or a clap break's hand and what it waits for with its
// count-in: the bar's spacer and the expanded player show the same.
Column {
    id: countdown
    objectName: "spacerCountdown"
    required property NowPlayingViewModel vm
    spacing: 4
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Icon { glyph: countdown.vm.spacerGlyph; size: 14; color: Theme.onSurfaceVariant }
        AppText { text: countdown.vm.countdownHeader; font.pixelSize: Theme.labelSmall; font.letterSpacing: 2; color: Theme.onSurfaceVariant }
    }
    Icon {
        objectName: "clapHand"
        visible: countdown.vm.isClapBreak
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: countdown.vm.spacerGlyph; size: 52
        color: countdown.vm.clapListening ? Theme.accent : Theme.onSurfaceVariant
    }
    AppText {
        objectName: "countdownBody"
        anchors.horizontalCenter: parent.horizontalCenter
        text: countdown.vm.countdownBody
        font.family: countdown.vm.isClapBreak ? Theme.fontFamily : Theme.monoFontFamily
        font.pixelSize: countdown.vm.isClapBreak ? Theme.bodySmall : 56
        font.bold: !countdown.vm.isClapBreak
        color: countdown.vm.isClapBreak ? Theme.onSurface : Theme.accent
    }
    AppText {
        visible: countdown.vm.countInText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        text: countdown.vm.countInText
        font.pixelSize: Theme.labelSmall
        color: Theme.onSurfaceVariant
    }
}
