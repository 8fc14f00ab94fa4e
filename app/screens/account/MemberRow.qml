import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// One member of `members`: device icon, title and subtitle, badges, and the
// button of the actions menu, whose choices the list's owner carries out.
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
    // The window's dialog host, which opens the actions menu.
    property DialogHost dialogs: null
    objectName: "memberRow-" + connId
    implicitHeight: layout.implicitHeight + 16
    opacity: rowOpacity

    function takeKeyboard(reason) {
        menuButton.forceActiveFocus(reason)
    }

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
            // Under the button, its right edge on the button's. The window's
            // dialog host owns the menu, so a rebuilt room view never leaves
            // it on screen without its row.
            onClicked: {
                if (!row.dialogs) return
                const corner = mapToItem(null, width, height)
                row.dialogs.openWith("member-actions", row.menu, menuButton,
                                     { members: row.members, connId: row.connId, anchorPoint: corner })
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
