import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Snack bars in all three tones (each on a queue of its own, so all show at
// once), an empty state and the three card variants.
Rectangle {
    id: page
    color: Theme.surface

    readonly property var tones: [
        {tone: "info", message: "Queue saved"},
        {tone: "success", message: "Moved 2 songs to Latin"},
        {tone: "error", message: "Upload failed: the server is not reachable"}
    ]

    AppText {
        x: 24; y: 20
        text: "Feedback"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }

    Row {
        x: 24; y: 64
        spacing: 16
        AppCard {
            variant: "filled"
            AppText { text: "Filled card"; color: Theme.onSurface; font.pixelSize: Theme.bodyLarge }
        }
        AppCard {
            variant: "outlined"
            AppText { text: "Outlined card"; color: Theme.onSurface; font.pixelSize: Theme.bodyLarge }
        }
        AppCard {
            variant: "hero"
            tappable: true
            onTapped: hosts.itemAt(0).controller.showMessage("Card tapped", "info")
            AppText { text: "Hero card (tap it)"; color: Theme.onSurface; font.pixelSize: Theme.bodyLarge }
        }
    }

    AppEmptyState {
        x: 24; y: 150
        width: 360
        iconText: "\ue405"
        title: "No songs yet"
        message: "Drop audio files here or pick a folder to upload."
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        Repeater {
            id: hosts
            model: page.tones
            SnackBarHost {
                required property var modelData
                width: parent.width
                height: 76
                controller: gallery.makeSnackBars()
                Component.onCompleted: controller.showMessage(modelData.message, modelData.tone)
            }
        }
    }
}
