import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Home

// The sign-in card. Its view model belongs to this item: a sign-in that
// finishes after the form is gone changes nothing.
Item {
    id: root

    required property ConnectFormViewModel form

    Flickable {
        id: formView
        anchors.fill: parent
        contentHeight: Math.max(height, card.y + card.implicitHeight + 16)
        FocusInView { flickable: formView }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Rectangle {
            id: card
            objectName: "connectForm"
            width: Math.min(440, root.width)
            anchors.horizontalCenter: parent.horizontalCenter
            // Centred as it stands without the error and the advanced
            // fields: either coming grows the card downwards, so the
            // buttons above them stay under the pointer. Where the advanced
            // fields would then run past the bottom, the card stands higher
            // from the start, so they open in view; a window too low even
            // for that scrolls. An error shown makes the same room for
            // itself, or the fields opened under it would run past the
            // bottom.
            readonly property real bannerRoom: formBanner.visible ? formBanner.height + column.spacing : 0
            readonly property real extraHeight: bannerRoom
                                                + (advancedFields.visible ? advancedFields.height + column.spacing : 0)
            readonly property real baseHeight: implicitHeight - extraHeight
            readonly property real advancedRoom: advancedFields.implicitHeight + column.spacing
            y: Math.max(16, Math.min((root.height - baseHeight) / 2,
                                     root.height - baseHeight - bannerRoom - advancedRoom - 16))
            implicitHeight: column.implicitHeight + 48
            radius: 16
            color: Theme.surfaceContainer

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 24
                spacing: 14

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 48; height: 48; radius: 12
                    color: Theme.primary
                    Icon {
                        anchors.centerIn: parent
                        glyph: "\ue050"
                        size: 28
                        color: Theme.onPrimary
                    }
                }
                AppText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Sign in to Korvanta"
                    font.pixelSize: Theme.titleLarge
                    font.weight: Font.DemiBold
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Sign in to your account, then connect to a server."
                    color: Theme.onSurfaceVariant
                }
                AppButton {
                    objectName: "googleButton"
                    Layout.fillWidth: true
                    kind: "filled"
                    enabled: !root.form.busy
                    leadingText: "G"
                    text: "Continue with Google"
                    onClicked: root.form.signInWithGoogle()
                }
                ErrorBanner {
                    id: formBanner
                    objectName: "formErrorBanner"
                    visible: root.form.error !== ""
                    Layout.fillWidth: true
                    message: root.form.error
                    tone: "error"
                    onDismissed: root.form.clearError()
                }
                AppButton {
                    objectName: "advancedToggle"
                    Layout.alignment: Qt.AlignHCenter
                    iconGlyph: root.form.advancedToggleGlyph
                    text: root.form.advancedToggleText
                    onClicked: root.form.toggleAdvanced()
                }
                // Built after the first frame, in the background: the start
                // does not wait for it, and the card knows its height before
                // it opens (see the card's place above).
                Loader {
                    id: advancedFields
                    visible: root.form.advanced && status === Loader.Ready
                    asynchronous: !root.form.advanced
                    Layout.fillWidth: true
                    // Hidden, the layout leaves it unsized: its texts wrap
                    // at the card's width all the same, so the room kept
                    // for it is the height it opens at.
                    width: column.width
                    sourceComponent: advancedColumn
                }
            }
        }
    }

    Component {
        id: advancedColumn
        ColumnLayout {
            spacing: 6
            AppText { text: "Server URL"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.labelMedium }
            AppTextField {
                objectName: "serverUrlField"
                Layout.fillWidth: true
                leadingGlyph: "\ue875" // dns (a server)
                text: root.form.serverUrl
                onTextEdited: root.form.serverUrl = text
                onAccepted: root.form.persistServerUrl()
            }
            AppText {
                objectName: "serverUrlHelp"
                text: "Only change this for a self-hosted server."
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.bodySmall
            }
            // A group of its own, apart from the server's.
            AppText { objectName: "displayNameLabel"; Layout.topMargin: 14; text: "Display name (dev mode)"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.labelMedium }
            AppTextField {
                objectName: "displayNameField"
                Layout.fillWidth: true
                leadingGlyph: "\ue7fd" // person
                text: root.form.displayName
                onTextEdited: root.form.displayName = text
                onAccepted: root.form.signInDev()
            }
            AppText {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Bypasses sign-in. Server must allow DEV_AUTH_ENABLED."
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.bodySmall
            }
            AppButton {
                objectName: "devButton"
                Layout.fillWidth: true
                kind: "outlined"
                iconGlyph: "\uea0b"
                enabled: !root.form.busy
                text: "Continue as dev user"
                onClicked: root.form.signInDev()
            }
        }
    }
}
