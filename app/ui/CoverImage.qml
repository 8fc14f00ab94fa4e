import QtQuick
import Korvanta.Ui

// A track's square cover with rounded corners. The monogram (the title's
// initials on a glass panel) shows without a URL, while the first picture
// loads and when loading fails; a new URL keeps the old picture until the
// new one is ready.
Item {
    id: cover

    property string coverUrl: ""
    property string httpBase: ""
    property string title: ""
    property real size: 40
    property real radius: 6

    implicitWidth: size
    implicitHeight: size

    // The glass panel: a diagonal gradient with a soft highlight up and left.
    Rectangle {
        id: glass
        objectName: "coverMonogram"
        anchors.fill: parent
        radius: cover.radius
        visible: !picture.hasPicture
        // Keeps the highlight inside; the corners it could show through are
        // at 6 % white, too faint to see.
        clip: true
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.surfaceContainerHigh }
            GradientStop { position: 1; color: Theme.surfaceContainer }
        }
        Rectangle {
            x: parent.width * 0.2 - width / 2
            y: parent.height * 0.15 - height / 2
            width: parent.width * 1.1
            height: width
            radius: width / 2
            color: "white"
            opacity: 0.06
            visible: parent.width > 0
        }
        AppText {
            objectName: "coverInitials"
            anchors.fill: parent
            anchors.margins: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 6
            text: Artwork.initials(cover.title)
            font.pixelSize: 48
            font.weight: Font.DemiBold
            font.letterSpacing: -0.5
            lineHeight: 1
            color: Theme.onSurfaceVariant
            opacity: 0.75
        }
    }

    CoverPicture {
        id: picture
        objectName: "coverPicture"
        anchors.fill: parent
        coverUrl: cover.coverUrl
        httpBase: cover.httpBase
        edge: cover.size
        radius: cover.radius
    }
}
