import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// Whether an imported Spotify playlist stays in sync with Spotify or is
// imported once. Cancel, Esc and the scrim answer nothing.
AppDialog {
    id: dialog
    objectName: "spotifyImportModeDialog"

    required property LibrarySpotifyModeModel model
    defaultButton: null // a lone Cancel: Enter answers nothing

    modal: true
    width: Math.min(440, (Overlay.overlay ? Overlay.overlay.width : 440) - 48)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: dialog.model ? dialog.model.title : ""

    Connections {
        target: dialog.model
        function onFinished() { dialog.close() }
    }

    component Choice: Rectangle {
        id: choice
        property string glyph
        property string title
        property string subtitle
        signal chosen()
        Layout.fillWidth: true
        implicitHeight: choiceRow.implicitHeight + 24
        radius: 12
        color: Theme.surfaceContainer
        RowLayout {
            id: choiceRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 14
            Icon { Layout.alignment: Qt.AlignTop; glyph: choice.glyph; size: 24; color: Theme.accent }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText { Layout.fillWidth: true; text: choice.title; font.weight: Font.DemiBold }
                AppText {
                    Layout.fillWidth: true
                    text: choice.subtitle
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: choice.chosen()
        }
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            choice.chosen()
            event.accepted = true
        }
        FocusRing { objectName: "choiceFocusRing"; visible: choice.activeFocus; anchors.margins: 0; controlRadius: choice.radius }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Choice {
            objectName: "keepInSync"
            glyph: "\ue627"
            title: "Keep in sync with Spotify"
            subtitle: "Songs stay locked to the playlist and update automatically when you add or remove tracks on Spotify. You can't reorder or remove songs here."
            onChosen: dialog.model.choose(true)
        }
        Choice {
            objectName: "importOnce"
            glyph: "\ue14d"
            title: "Import once"
            subtitle: "A normal folder you can edit freely. It won't update if the Spotify playlist changes."
            onChosen: dialog.model.choose(false)
        }
    }

    buttons: [
        AppButton { objectName: "spotifyModeCancel"; text: "Cancel"; onClicked: dialog.close() }
    ]
}
