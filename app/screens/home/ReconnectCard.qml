import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Home

Item {
    id: root
    required property HomeViewModel model
    Column {
        anchors.centerIn: parent
        spacing: 12
        width: Math.min(root.width, 420)
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Connection lost — reconnecting…"
            font.pixelSize: Theme.titleMedium
        }
        AppText {
            objectName: "reconnectAttempt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.reconnectAttemptText
            font.family: Theme.monoFontFamily
            color: Theme.onSurfaceVariant
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Your room is rejoined automatically when the connection returns."
            color: Theme.onSurfaceVariant
        }
        AppButton {
            objectName: "retryNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            iconGlyph: "\ue5d5"
            text: "Retry now"
            onClicked: root.model.retryNow()
        }
    }
}
