import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Home

// The notice banner above the home screen's body and inside the connect form.
Rectangle {
    id: root

    property string message: ""
    property string tone: "error"
    signal dismissed()

    NoticeLook {
        id: look
        theme: Theme
        tone: root.tone
    }
    readonly property color accent: look.accent

    objectName: "errorBanner"
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: Qt.alpha(accent, 0.14)
    border.color: accent
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 10
        Icon {
            glyph: look.glyph
            size: 20
            color: root.accent
        }
        AppText {
            objectName: "errorBannerText"
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.Wrap
            color: look.textColor
        }
        AppIconButton {
            glyph: "\ue5cd"
            size: 20
            tooltip: "Dismiss"
            onClicked: root.dismissed()
        }
    }
}
