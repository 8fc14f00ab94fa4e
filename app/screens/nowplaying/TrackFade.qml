import QtQuick
import Korvanta.NowPlaying

// Runs a track row's half of a switch: fades the row out while its switch
// leaves the song before (the ease-out curve run backwards), and in once
// the switch shows the next one. The switch decides; this only animates.
QtObject {
    id: fade
    required property TrackSwitch trackSwitch
    required property Item row

    readonly property NumberAnimation leaving: NumberAnimation {
        objectName: "trackLeaving"
        target: fade.row
        property: "opacity"
        to: 0
        duration: fade.trackSwitch.halfMs
        easing.type: Easing.InCubic
        onFinished: fade.trackSwitch.faded()
    }
    readonly property NumberAnimation entering: NumberAnimation {
        objectName: "trackEntering"
        target: fade.row
        property: "opacity"
        from: 0
        to: 1
        duration: fade.trackSwitch.halfMs
        easing.type: Easing.OutCubic
        onFinished: fade.trackSwitch.faded()
    }
    readonly property Connections follow: Connections {
        target: fade.trackSwitch
        function onPhaseChanged() {
            if (fade.trackSwitch.phase === TrackSwitch.Leaving) {
                fade.entering.stop()
                fade.leaving.start()
            } else if (fade.trackSwitch.phase === TrackSwitch.Entering) {
                fade.entering.start()
            }
        }
    }
}
