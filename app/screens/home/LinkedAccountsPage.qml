import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account
import Korvanta.Home

// Streaming accounts: Spotify (linked on the server), Apple Music (when the
// server has it) and the video site's sign-in on this device.
AppPage {
    id: root

    required property LinkedAccountsViewModel accounts

    objectName: "linkedAccountsPage"
    title: "Linked accounts"

    component Tile: Rectangle {
        id: tile
        property string name
        property string line
        property color brand
        // An icon of the icon font, or else a brand letter in the app's font.
        property string glyph
        property string letter
        property bool linked: false
        property bool busy: false
        property string buttonText: linked ? "Unlink" : "Link"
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
                readonly property color glyphColor: tile.linked ? root.accounts.brandGlyphColor : Theme.onSurface
                Icon {
                    objectName: "tileGlyph"
                    visible: tile.letter === ""
                    anchors.centerIn: parent
                    glyph: tile.glyph
                    color: parent.glyphColor
                }
                AppText {
                    objectName: "tileLetter"
                    visible: tile.letter !== ""
                    anchors.centerIn: parent
                    text: tile.letter
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: parent.glyphColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                // Wraps in a narrow window, leaving the button its room.
                AppText { Layout.fillWidth: true; text: tile.name; wrapMode: Text.Wrap; font.pixelSize: Theme.titleMedium }
                AppText {
                    Layout.fillWidth: true
                    text: tile.line
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            BusyIndicator { visible: tile.busy; implicitWidth: 20; implicitHeight: 20 }
            AppButton {
                objectName: "tileButton"
                visible: !tile.busy
                kind: tile.linked ? "outlined" : "filled"
                text: tile.buttonText
                onClicked: tile.linked ? tile.unlink() : tile.link()
            }
        }
    }

    Flickable {
        id: pageView
        anchors.fill: parent
        contentHeight: list.implicitHeight + 32
        clip: true
        FocusInView { flickable: pageView }
        ColumnLayout {
            id: list
            width: Math.min(root.width - 32, Theme.readableWidth)
            x: (root.width - width) / 2
            y: 16
            spacing: 12
            Rectangle {
                objectName: "linkedAccountsError"
                visible: root.accounts.error !== ""
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 16
                radius: 6
                color: Theme.errorContainer
                // Selectable: when the browser would not open, the line
                // carries the address for the user to copy.
                TextEdit {
                    id: errorText
                    objectName: "linkedAccountsErrorText"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 8
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    text: root.accounts.error
                    color: Theme.onErrorContainer
                    selectionColor: Theme.primary
                    selectedTextColor: Theme.onPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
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
            AppText {
                Layout.fillWidth: true
                Layout.topMargin: 12
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
                text: "Each platform opens its own consent page in your browser. Tokens stay on your lumora server and are refreshed automatically."
            }
        }
    }
}
