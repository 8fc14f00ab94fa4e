import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// One member: device icon, title and subtitle, badges, and the actions menu.
// `act` runs a menu choice and tells whether a members dialog closes.
Item {
    id: row
    property string connId
    property string deviceIcon
    property string title
    property string subtitle
    property var badges: []
    property string shareBadge
    property bool shareWrite
    property string offlineText
    property real rowOpacity: 1
    property var menu: []
    property var act: function(connId, value) { return false }
    signal closeDialog()
    implicitHeight: layout.implicitHeight + 16
    opacity: rowOpacity

    RowLayout {
        id: layout
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 12
        AcIcon {
            size: 24
            glyph: row.deviceIcon === "phone" ? "\ue32c" : row.deviceIcon === "tablet" ? "\ue32f" : "\ue30c"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: row.title; color: Theme.onSurface; font.pixelSize: Theme.bodyLarge; elide: Text.ElideRight }
            Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: row.subtitle; color: Theme.onSurfaceVariant; font.pixelSize: Theme.bodySmall; elide: Text.ElideRight }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 6
                visible: row.badges.length > 0 || row.shareBadge.length > 0 || row.offlineText.length > 0
                Repeater {
                    model: row.badges
                    Badge { text: modelData; bold: true }
                }
                Badge {
                    visible: row.shareBadge.length > 0
                    text: row.shareBadge
                    bold: true
                    textColor: row.shareWrite ? Theme.onSurface : Theme.onSurfaceVariant
                    fill: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.16)
                }
                Badge { objectName: "offlinePill"; visible: row.offlineText.length > 0; text: row.offlineText }
            }
        }
        ToolButton {
            text: "\ue5d4"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            ToolTip.visible: hovered
            ToolTip.text: "Member actions"
            onClicked: actions.open()
            Menu {
                id: actions
                Repeater {
                    model: row.menu
                    MenuItem {
                        height: 48
                        text: modelData.label
                        palette.windowText: modelData.destructive ? Theme.error : Theme.onSurface
                        onTriggered: if (row.act(row.connId, modelData.value)) row.closeDialog()
                    }
                }
            }
        }
    }

    component Badge: Rectangle {
        property alias text: label.text
        property bool bold: false
        property color textColor: Theme.onSurfaceVariant
        property color fill: Theme.surfaceContainerHighest
        implicitWidth: label.implicitWidth + 12
        implicitHeight: label.implicitHeight + 4
        radius: height / 2
        color: fill
        Text {
            font.family: Theme.fontFamily
            id: label
            anchors.centerIn: parent
            font.pixelSize: 11
            font.weight: parent.bold ? Font.Bold : Font.DemiBold
            color: parent.textColor
        }
    }
}
