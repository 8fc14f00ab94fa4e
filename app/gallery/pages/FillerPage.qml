import QtQuick
import Korvanta.Ui

// The gallery's "filler" page: the summary of each kind of filler and the
// same-song toggle of a folder filler (the texts are the ones the filler
// summary gives for these fixtures).
Item {
    id: page

    property bool sameSong: false

    implicitWidth: 400
    implicitHeight: 420

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Column {
        x: 16
        y: 16
        width: page.width - 32
        spacing: 10

        FillerSummaryCard {
            width: parent.width
            iconText: "\ue043"
            title: "Random from Cha-cha"
            detail: page.sameSong ? "Same random song for every break" : "A fresh random song each break"
        }
        FillerSameSongToggle {
            objectName: "fillerPageToggle"
            sameSong: page.sameSong
            onChosen: (same) => { page.sameSong = same }
        }
        FillerSummaryCard {
            width: parent.width
            iconText: "\ue405"
            title: "Oye como va"
            detail: "Santana · Looped if shorter than the spacer"
        }
        FillerSummaryCard {
            width: parent.width
            iconText: "\ue05f"
            title: "Final round"
            detail: "12 songs · shuffled, randomized in-song starts"
        }
        FillerSummaryCard {
            width: parent.width
            iconText: "\ue04f"
            title: "Silent gap"
            detail: "No audio plays during the spacer."
        }
        FillerSummaryCard {
            width: parent.width
            iconText: "\ue16f"
            title: "Filler not in your library"
            detail: "Kept as set — pick one to change it"
        }
    }
}
