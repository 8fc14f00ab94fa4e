import QtQuick
import Korvanta.Ui

// The signed-in user's picture in a circle, fetched through the covers'
// path and cache. Without a picture, and whenever it does not load, a
// person outline on the highest surface stands in.
Item {
    id: avatar

    property string pictureUrl: ""
    property real diameter: 40

    implicitWidth: diameter
    implicitHeight: diameter

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surfaceContainerHighest
        Icon {
            objectName: "userAvatarPlaceholder"
            anchors.centerIn: parent
            visible: !picture.hasPicture
            glyph: "\ue7ff" // person outline
            size: avatar.diameter * 0.7
            color: Theme.onSurfaceVariant
        }
    }
    CoverPicture {
        id: picture
        objectName: "userAvatarPicture"
        anchors.fill: parent
        coverUrl: avatar.pictureUrl
        edge: avatar.diameter
        radius: avatar.diameter / 2
    }
}
