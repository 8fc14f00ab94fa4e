import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Home

// The application update banner: the offer, then the download's progress.
Rectangle {
    id: root

    required property HomeViewModel model

    objectName: "updateBanner"
    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: Qt.alpha(Theme.primary, 0.14)
    border.color: Theme.primary
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 10
        Text {
            text: "\ue923"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: Theme.primary
        }
        Label {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            text: root.model.updateBannerText
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        Button {
            objectName: "updateButton"
            visible: root.model.updateIdle
            flat: true
            text: "Update"
            onClicked: root.model.requestUpdate()
        }
        ToolButton {
            visible: root.model.updateIdle
            text: "\ue5cd"
            font.family: Theme.iconFontFamily
            onClicked: root.model.dismissUpdate()
            ToolTip.visible: hovered
            ToolTip.text: "Dismiss"
        }
        BusyIndicator {
            visible: !root.model.updateIdle
            implicitWidth: 24
            implicitHeight: 24
        }
    }
}
