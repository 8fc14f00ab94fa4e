import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.NowPlaying

// Elapsed time, 15-second skips, the scrub track and the total. An upload
// with waveform peaks scrubs on the kit's strip; anything else on a slider.
Item {
    id: row
    required property NowPlayingViewModel vm
    implicitHeight: 48
    // How finely the shown strip draws the position (a bar of the
    // waveform, a pixel of the slider): the model announces the position
    // only when it moves by that much, or a text changes.
    readonly property real stripSteps: !row.visible || row.vm.loading ? 0
        : row.vm.hasPeaks ? waveform.barCount : scrubSlider.availableWidth
    function reportStrip() { if (row.vm) row.vm.setStripWidth(row, row.stripSteps) }
    onStripStepsChanged: reportStrip()
    onVmChanged: reportStrip()
    Component.onCompleted: reportStrip()
    RowLayout {
        anchors.fill: parent
        visible: !row.vm.loading
        spacing: 4
        AppText {
            Layout.preferredWidth: 52
            horizontalAlignment: Text.AlignRight
            text: row.vm.elapsedText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.labelMedium
            color: Theme.onSurface
        }
        AppIconButton {
            implicitWidth: 44; implicitHeight: implicitWidth; glyph: "\ue020"; size: 22; tooltip: "Back 15 seconds"
            enabled: row.vm.scrubInteractive
            onClicked: row.vm.skip(-15)
        }
        WaveformScrub {
            id: waveform
            objectName: "waveformScrub"
            visible: row.vm.hasPeaks
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            peaks: row.vm.peaks
            // Only the strip shown follows the position: the hidden one's
            // changes were work on every announcement, seen by nobody.
            progress: visible ? row.vm.scrubValue : 0
            interactive: row.vm.scrubInteractive
            playedColor: Theme.accent
            otherColor: Qt.alpha(Theme.onSurfaceVariant, 0.35)
            onScrubbed: fraction => row.vm.scrubTo(fraction)
            onSeekRequested: fraction => { row.vm.scrubTo(fraction); row.vm.scrubRelease() }
        }
        AppSlider {
            id: scrubSlider
            objectName: "scrubSlider"
            visible: !row.vm.hasPeaks
            Layout.fillWidth: true
            from: 0; to: 1
            value: visible ? row.vm.scrubValue : 0
            enabled: row.vm.scrubInteractive
            onMoved: row.vm.scrubTo(value)
            onPressedChanged: if (!pressed) row.vm.scrubRelease()
        }
        AppIconButton {
            implicitWidth: 44; implicitHeight: implicitWidth; glyph: "\ue01f"; size: 22; tooltip: "Forward 15 seconds"
            enabled: row.vm.scrubInteractive
            onClicked: row.vm.skip(15)
        }
        AppText {
            Layout.preferredWidth: 52
            text: row.vm.totalText
            font.family: Theme.monoFontFamily
            font.pixelSize: Theme.labelMedium
            font.weight: Font.Light
            color: Theme.onSurfaceVariant
        }
    }
    RowLayout {
        anchors.fill: parent
        visible: row.vm.loading
        ProgressBar { Layout.fillWidth: true; indeterminate: true }
        AppText { text: "Loading…"; font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant }
    }
}
