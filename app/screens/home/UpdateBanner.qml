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
    border.color: Theme.accent
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 10
        Icon {
            glyph: "\ue923"
            size: 20
            color: Theme.accent
        }
        AppText {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            text: root.model.updateBannerText
        }
        AppButton {
            objectName: "updateButton"
            visible: root.model.updateIdle
            text: "Update"
            onClicked: root.model.requestUpdate()
        }
        AppIconButton {
            visible: root.model.updateIdle
            glyph: "\ue5cd"
            size: 20
            tooltip: "Dismiss"
            onClicked: root.model.dismissUpdate()
        }
        BusyIndicator {
            visible: !root.model.updateIdle
            implicitWidth: 24
            implicitHeight: 24
        }
    }
}
