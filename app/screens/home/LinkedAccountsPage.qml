import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// Streaming accounts: Spotify (linked on the server), Apple Music (when the
// server has it) and the video site's sign-in on this device.
Page {
    id: root

    required property LinkedAccountsViewModel accounts
    signal back()

    objectName: "linkedAccountsPage"
    background: Rectangle { color: Theme.surface }

    header: ToolBar {
        background: Rectangle { color: Theme.surface }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "pageBackButton"
                text: "\ue5c4"
                font.family: Theme.iconFontFamily
                Accessible.name: "Back"
                onClicked: root.back()
            }
            Label {
                Layout.fillWidth: true
                text: "Linked accounts"
                font.pixelSize: Theme.titleLarge
                color: Theme.onSurface
            }
        }
    }

    // The keys and the mouse button a user reaches for to go back.
    focus: true
    StackView.onActivated: forceActiveFocus()
    Component.onCompleted: if (!StackView.view) forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace
                || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))) {
            event.accepted = true
            root.back()
        }
    }

    component Tile: Rectangle {
        id: tile
        property string name
        property string line
        property color brand
        property string glyph
        property string letter
        property bool linked: false
        property bool busy: false
        property string buttonText: linked ? "Unlink" : "Link"
        property bool tonal: false
        signal link()
        signal unlink()
        Layout.fillWidth: true
        implicitHeight: tileRow.implicitHeight + 24
        radius: 12
        color: Theme.surfaceContainer
        RowLayout {
            id: tileRow
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14
            Rectangle {
                width: 44; height: 44; radius: 22
                color: tile.linked ? tile.brand : Theme.surfaceContainerHighest
                Text {
                    objectName: "tileGlyph"
                    anchors.centerIn: parent
                    // A brand letter in the app's font, else an icon every
                    // platform draws.
                    text: tile.letter !== "" ? tile.letter : tile.glyph
                    font.family: tile.letter !== "" ? Theme.fontFamily : Theme.iconFontFamily
                    font.pixelSize: tile.letter !== "" ? 20 : 24
                    font.weight: tile.letter !== "" ? Font.Bold : Font.Normal
                    color: tile.linked ? root.accounts.brandGlyphColor : Theme.onSurface
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { text: tile.name; font.pixelSize: Theme.titleMedium; color: Theme.onSurface }
                Label { Layout.fillWidth: true; text: tile.line; wrapMode: Text.Wrap; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
            }
            BusyIndicator { visible: tile.busy; implicitWidth: 20; implicitHeight: 20 }
            Button {
                objectName: "tileButton"
                visible: !tile.busy
                text: tile.buttonText
                highlighted: !tile.linked
                onClicked: tile.linked ? tile.unlink() : tile.link()
            }
        }
    }

    AppDialog {
        id: unlinkDialog
        objectName: "unlinkDialog"
        readonly property DialogRoute route: root.accounts.dialogRoute(unlinkDialog)
        modal: true
        anchors.centerIn: Overlay.overlay
        title: root.accounts.unlinkTitle
        // Given, not taken from the wrapped text, whose width follows the
        // dialog's: Qt reports that loop on the dialog's implicit width.
        contentWidth: 360
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            text: "You will need to re-link to import new songs from this platform. Previously-imported songs stay in your library."
        }
        footer: DialogButtonBox {
            background: Item {}
            Button { objectName: "unlinkCancel"; text: "Cancel"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "unlinkYes"; text: "Unlink"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: root.accounts.confirmUnlink()
    }
    Connections {
        target: root.accounts
        function onUnlinkAsked() { unlinkDialog.open() }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: list.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: list
            x: 16
            y: 16
            width: root.width - 32
            spacing: 12
            Rectangle {
                objectName: "linkedAccountsError"
                visible: root.accounts.error !== ""
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 16
                radius: 6
                color: Theme.errorContainer
                Label {
                    id: errorText
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 8
                    wrapMode: Text.Wrap
                    text: root.accounts.error
                    color: Theme.onErrorContainer
                }
            }
            Tile {
                objectName: "spotifyTile"
                name: "Spotify"
                letter: "S"
                brand: root.accounts.spotifyBrand
                line: root.accounts.spotifyLine
                linked: root.accounts.spotifyLinked
                busy: root.accounts.spotifyBusy
                onLink: root.accounts.linkSpotify()
                onUnlink: root.accounts.askUnlink("spotify")
            }
            Tile {
                objectName: "appleMusicTile"
                visible: root.accounts.appleMusicShown
                name: "Apple Music"
                glyph: "\ue405"
                brand: root.accounts.appleMusicBrand
                line: root.accounts.appleMusicLine
                linked: root.accounts.appleMusicLinked
                busy: root.accounts.appleMusicBusy
                onLink: root.accounts.linkAppleMusic()
                onUnlink: root.accounts.askUnlink("appleMusic")
            }
            Tile {
                objectName: "youtubeTile"
                name: "YouTube playback sign-in"
                glyph: "\ue63a"
                line: "For videos that only play on the YouTube watch page (embedding disabled by the owner). Sign in once to use your Premium and skip ads. Stays on this device."
                buttonText: "Sign in"
                onLink: root.accounts.youtubeSignIn()
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 12
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
                text: "Each platform opens its own consent page in your browser. Tokens stay on your lumora server and are refreshed automatically."
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: root.back()
    }
}
