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

    readonly property color baseColor: look.color
    readonly property bool showsBadge: look.showsBadge
    readonly property bool ringed: selected && ringWhenSelected

    LibraryAvatarLook {
        id: look
        name: avatar.name
        shareLevel: avatar.shareLevel
        isSelf: avatar.isSelf
        tertiary: Theme.tertiary
        secondary: Theme.secondary
        ownColor: Theme.onSurfaceVariant
    }

    width: 56
    implicitHeight: circle.height + 4 + caption.implicitHeight

    ToolTip.visible: hover.hovered
    ToolTip.delay: Theme.tooltipDelayMs
    ToolTip.text: look.tooltip

    HoverHandler { id: hover }

    // The ringed avatar's soft shadow: the on-surface colour at 28 %,
    // blurred over 9 px and spread by half a pixel, as rings the software
    // renderer draws, fading in and out with the ring.
    Item {
        id: shadow
        objectName: "avatarShadow"
        anchors.fill: circle
        readonly property int layers: 4
        readonly property real blur: 9
        readonly property real spread: 0.5
        opacity: avatar.ringed ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
        Repeater {
            model: shadow.layers
            Rectangle {
                required property int index
                // From a blur's width inside the circle's edge to one outside it.
                readonly property real grow: shadow.spread + shadow.blur * (2 * (index + 0.5) / shadow.layers - 1)
                x: -grow
                y: -grow
                width: shadow.width + 2 * grow
                height: width
                radius: width / 2
                color: Theme.onSurface
                opacity: 1 - Math.pow(1 - 0.28, 1 / shadow.layers)
            }
        }
    }

    // The circle's tint lies on the surface, not on the ring's shadow under
    // it: the shadow showed through and the initials lost their contrast.
    Rectangle {
        anchors.fill: circle
        radius: width / 2
        color: Theme.surface
    }

    Rectangle {
        id: circle
        objectName: "avatarCircle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(avatar.baseColor.r, avatar.baseColor.g, avatar.baseColor.b, avatar.selected ? 0.22 : 0.16)
        border.width: avatar.ringed ? 3 : 2.5
        border.color: avatar.ringed ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0)
        Behavior on color { ColorAnimation { duration: 120 } }
        Behavior on border.color { ColorAnimation { duration: 120 } }
        Behavior on border.width { NumberAnimation { duration: 120 } }

        AppText {
            objectName: "avatarInitials"
            anchors.centerIn: parent
            visible: !picture.hasPicture
            text: look.initials
            color: avatar.baseColor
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
            Icon {
                anchors.centerIn: parent
                glyph: "\ue3c9" // edit
                size: 9
                color: Theme.onTertiary
            }
        }
    }

    AppText {
        id: caption
        objectName: "avatarLabel"
        anchors.top: circle.bottom
        anchors.topMargin: 4
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        text: avatar.label
        font.pixelSize: Theme.labelSmall
        font.weight: avatar.selected ? Font.Bold : Font.Medium
        color: avatar.selected ? Theme.onSurface : Theme.onSurfaceVariant
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: avatar.tapped()
    }
}
