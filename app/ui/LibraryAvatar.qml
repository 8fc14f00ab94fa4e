import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A member's library (or one's own) as a round avatar with its caption.
Item {
    id: avatar

    property string label: ""
    property string name: ""
    property string pictureUrl: ""
    // "none", "read" or "write"; one's own library counts as write.
    property string shareLevel: "none"
    property bool selected: false
    property bool isSelf: false
    property bool ringWhenSelected: true

    signal tapped()

    readonly property color baseColor: isSelf ? Theme.onSurfaceVariant
                                              : LibraryAvatars.color(name, Theme.tertiary, Theme.secondary)
    readonly property bool showsBadge: !isSelf && shareLevel === "write"

    width: 56
    implicitHeight: circle.height + 4 + caption.implicitHeight

    ToolTip.visible: hover.hovered
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: LibraryAvatars.tooltip(name, shareLevel)

    HoverHandler { id: hover }

    Rectangle {
        id: circle
        objectName: "avatarCircle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(avatar.baseColor.r, avatar.baseColor.g, avatar.baseColor.b, avatar.selected ? 0.22 : 0.16)
        border.width: avatar.selected && avatar.ringWhenSelected ? 3 : 2.5
        border.color: avatar.selected && avatar.ringWhenSelected ? Theme.onSurface : "transparent"
        Behavior on color { ColorAnimation { duration: 120 } }

        Text {
            objectName: "avatarInitials"
            anchors.centerIn: parent
            visible: !picture.hasPicture
            text: LibraryAvatars.initials(avatar.name)
            color: avatar.baseColor
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.bold: true
        }
        // Round inside the ring; a failed load leaves the fill. The address
        // comes from other users: without a server base only a web address
        // is fetched, through the covers' fetch path and cache.
        CoverPicture {
            id: picture
            objectName: "avatarPicture"
            anchors.fill: parent
            anchors.margins: 3
            coverUrl: avatar.pictureUrl
            edge: width
            radius: width / 2
        }
        Rectangle {
            objectName: "avatarWriteBadge"
            visible: avatar.showsBadge
            width: 14
            height: 14
            radius: 7
            x: parent.width - width
            y: parent.height - height
            color: Theme.tertiary
            border.width: 1.5
            border.color: Theme.surface
            Text {
                anchors.centerIn: parent
                text: "\ue3c9" // edit
                font.family: Theme.iconFontFamily
                font.pixelSize: 9
                color: Theme.onTertiary
            }
        }
    }

    Text {
        id: caption
        objectName: "avatarLabel"
        anchors.top: circle.bottom
        anchors.topMargin: 4
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: avatar.label
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSmall
        font.weight: avatar.selected ? Font.Bold : Font.Medium
        color: avatar.selected ? Theme.onSurface : Theme.onSurfaceVariant
    }

    TapHandler {
        onTapped: avatar.tapped()
    }
}
