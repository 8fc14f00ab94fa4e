import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// "Connecting…" or "Authenticating…" under a spinner.
Item {
    id: root
    property string text: ""
    Column {
        anchors.centerIn: parent
        spacing: 16
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter }
        AppText {
            objectName: "statusCardText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
        }
    }
}
