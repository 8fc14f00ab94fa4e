import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying

// Filled play/pause circle; disabled it is neutral and does nothing.
AbstractButton {
    id: button
    objectName: "playPauseButton"
    required property NowPlayingViewModel vm
    property real size: 64
    enabled: vm.canControl
    implicitWidth: size
    implicitHeight: size
    scale: pressed && enabled ? 0.965 : 1.0
    Behavior on scale { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
    // A tooltip of its own: the window's shared one takes its text when the
    // hover starts, so a click during the delay showed "Play" over a
    // playing track once the delay ran out. The kit's, which closes at
    // once: it opens over the scrub bar, and the style's one fading out
    // there took the click of a user moving straight up to seek.
    AppToolTip {
        objectName: "playPauseTip"
        visible: button.hovered
        delay: Theme.tooltipDelayMs
        text: button.vm.playPauseTooltip
    }
    onClicked: vm.togglePlayPause()
    // As the kit's buttons: Enter presses it too.
    Keys.onReturnPressed: (event) => { button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { button.clicked(); event.accepted = true }
    background: Item {
        // The glow: rings of falling opacity that the software renderer draws too.
        Repeater {
            model: button.enabled ? 3 : 0
            Rectangle {
                required property int index
                readonly property real reach: button.size * 0.28 * (index + 1) / 3
                anchors.centerIn: parent
                width: button.size + reach; height: width; radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.3 / (index + 2))
                border.width: 2
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.enabled ? Theme.primary : Theme.surfaceContainerHighest
        }
        FocusRing {
            visible: button.visualFocus
            controlRadius: parent.width / 2
        }
    }
    contentItem: Icon {
        glyph: button.vm.playPauseGlyph
        size: button.size / 2
        color: button.enabled ? Theme.onPrimary : Theme.onSurfaceVariant
    }
}
