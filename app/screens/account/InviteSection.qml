import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The join link as a QR code, the room id with a copy button and the
// server's HTTP base (always the HTTP base, even when the code carries the
// LAN origin).
ColumnLayout {
    id: invite
    required property string joinLink
    required property string roomId
    required property string serverBase
    property real qrSize: 260
    property bool caption: false
    signal copyRoomId()
    spacing: 8
    AppText { visible: invite.caption; text: "Scan to join"; font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: invite.qrSize
        Layout.preferredHeight: invite.qrSize
        radius: 12
        // The code's own colours: dark modules on white.
        color: "white"
        QrCodeItem {
            objectName: "qrCode"
            anchors.fill: parent
            anchors.margins: 12
            text: invite.joinLink
        }
    }
    AppText { text: "Room ID"; font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant }
    RowLayout {
        Layout.fillWidth: true
        TextEdit {
            objectName: "roomIdText"
            Layout.fillWidth: true
            // What is left beside the button, whatever the id's length: a
            // long id wraps there rather than running under the button.
            Layout.preferredWidth: 0
            wrapMode: TextEdit.WrapAnywhere
            readOnly: true
            selectByMouse: true
            text: invite.roomId
            font.family: Theme.monoFontFamily
            color: Theme.onSurface
        }
        AppIconButton {
            objectName: "copyRoomId"
            glyph: "\ue14d" // content copy
            size: 20
            tooltip: "Copy room ID"
            onClicked: invite.copyRoomId()
        }
    }
    AppText { text: "Server"; font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant }
    TextEdit {
        objectName: "serverText"
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        wrapMode: TextEdit.WrapAnywhere
        readOnly: true
        selectByMouse: true
        text: invite.serverBase
        font.family: Theme.monoFontFamily
        color: Theme.onSurface
    }
}
