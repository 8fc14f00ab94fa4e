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
        Icon { size: 24; glyph: row.iconGlyph; color: Theme.onSurfaceVariant }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                objectName: "memberTitle"
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: Theme.bodyLarge
            }
            AppText {
                objectName: "memberSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.bodySmall
            }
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
        AppIconButton {
            id: menuButton
            objectName: "memberMenuButton"
            glyph: "\ue5d4" // more vert
            size: 20
            tooltip: "Member actions"
            // Under the button, its right edge on the button's: the menu
            // lies in the window's overlay, in the window's coordinates.
            onClicked: {
                const corner = mapToItem(null, width, height)
                actions.popup(corner.x - actions.width, corner.y)
            }
            AppMenu {
                id: actions
                objectName: "memberMenu"
                // Its route belongs to it and follows its opening and closing.
                Component.onCompleted: row.members.menuRoute(actions)
                Repeater {
                    model: row.menu
                    AppMenuItem {
                        id: entry
                        required property string value
                        required property string label
                        required property string glyph
                        required property bool destructive
                        objectName: "memberAction-" + entry.value
                        text: entry.label
                        // The entry's own icon before its label, both in the
                        // error colour for a destructive one.
                        contentItem: RowLayout {
                            spacing: 12
                            Icon {
                                glyph: entry.glyph
                                size: 20
                                color: entry.destructive ? Theme.error : Theme.onSurfaceVariant
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: entry.label
                                font.pixelSize: Theme.bodyLarge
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
        AppText {
            id: label
            anchors.centerIn: parent
            font.pixelSize: 11
            font.weight: parent.bold ? Font.Bold : Font.DemiBold
            color: parent.textColor
        }
    }
}
