import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// The notice banner above the home screen's body and inside the connect form.
Rectangle {
    id: root

    property string message: ""
    property string tone: "error"
    signal dismissed()

    readonly property color accent: tone === "error" ? Theme.error
                                    : tone === "warning" ? Theme.tertiary : Theme.primary
    readonly property color textColor: tone === "error" ? Theme.onErrorContainer : Theme.onSurface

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
        Text {
            text: root.tone === "error" ? "\ue001" : root.tone === "warning" ? "\ue002" : "\ue88e"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: root.accent
        }
        Label {
            objectName: "errorBannerText"
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.Wrap
            color: root.textColor
        }
        ToolButton {
            text: "\ue5cd"
            font.family: Theme.iconFontFamily
            onClicked: root.dismissed()
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: "Dismiss"
        }
    }
}
