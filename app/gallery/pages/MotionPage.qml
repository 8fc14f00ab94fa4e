import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// The motion widgets: a beat pulse at 120 bpm, a pop on tap, the glass
// action button and the loading skeleton.
Rectangle {
    color: Theme.surface

    AppText {
        x: 24; y: 20
        text: "Motion"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }

    BeatPulse {
        x: 48; y: 90
        width: 160; height: 96
        bpm: 120
        active: true
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.primaryContainer
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "120 bpm"
                font.family: Theme.monoFontFamily
                font.pixelSize: Theme.titleMedium
                color: Theme.onPrimaryContainer
            }
        }
    }

    PopScale {
        id: pop
        x: 260; y: 90
        width: 160; height: 96
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.secondary
            AppText { anchors.centerIn: parent; text: "Tap to pop"; color: Theme.onSecondary }
        }
        TapHandler { onTapped: pop.trigger() }
    }

    GlassActionButton {
        x: 472; y: 90
        width: 220; height: 96
        label: "Shuffle"
        detail: "12 songs"
    }

    SkeletonList {
        x: 24; y: 230
        width: 420
        rows: 5
    }
}
