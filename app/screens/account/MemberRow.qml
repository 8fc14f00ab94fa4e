import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// One member of `members`: device icon, title and subtitle, badges, and the
// actions menu, whose choices the list's owner carries out.
Item {
    id: row
    required property MemberListModel members
    required property string connId
    required property string iconGlyph
    required property string title
    required property string subtitle
    required property var badges
    required property string shareBadge
    required property bool shareWrite
    required property string offlineText
    required property real rowOpacity
    required property MemberMenuModel menu
    objectName: "memberRow-" + connId
    implicitHeight: layout.implicitHeight + 16
    opacity: rowOpacity

    RowLayout {
        id: layout
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 12
        AcIcon { size: 24; glyph: row.iconGlyph }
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
                    Badge { required property string modelData; text: modelData; bold: true }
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
            objectName: "memberMenuButton"
            text: "\ue5d4"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            ToolTip.visible: hovered
            ToolTip.text: "Member actions"
            onClicked: actions.open()
            Menu {
                id: actions
                objectName: "memberMenu"
                // Its route belongs to it and follows its opening and closing.
                Component.onCompleted: row.members.menuRoute(actions)
                Repeater {
                    model: row.menu
                    MenuItem {
                        id: entry
                        required property string value
                        required property string label
                        required property string glyph
                        required property bool destructive
                        objectName: "memberAction-" + entry.value
                        height: 48
                        contentItem: RowLayout {
                            spacing: 12
                            AcIcon {
                                glyph: entry.glyph
                                color: entry.destructive ? Theme.error : Theme.onSurfaceVariant
                            }
                            Text {
                                Layout.fillWidth: true
                                font.family: Theme.fontFamily
                                text: entry.label
                                color: entry.destructive ? Theme.error : Theme.onSurface
                            }
                        }
                        onTriggered: row.members.act(row.connId, entry.value)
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
