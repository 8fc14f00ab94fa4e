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
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Connection lost — reconnecting…"
            font.pixelSize: Theme.titleMedium
            color: Theme.onSurface
        }
        Label {
            objectName: "reconnectAttempt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.reconnectAttemptText
            font.family: Theme.monoFontFamily
            color: Theme.onSurfaceVariant
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Your room is rejoined automatically when the connection returns."
            color: Theme.onSurfaceVariant
        }
        Button {
            objectName: "retryNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Retry now"
            icon.name: "view-refresh"
            onClicked: root.model.retryNow()
        }
    }
}
