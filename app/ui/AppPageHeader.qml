import QtQuick
import Korvanta.Ui

// A page's header row: the back arrow, the title, and the page's own
// actions (the header's children) at the end.
Item {
    id: header

    property string title: ""
    property bool showBack: true
    default property alias actions: actionRow.data

    signal back()

    implicitWidth: 4 + backButton.width + titleText.implicitWidth + actionRow.implicitWidth + 16
    implicitHeight: 64

    AppIconButton {
        id: backButton
        objectName: "pageBack"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: header.showBack
        width: visible ? implicitWidth : 0
        glyph: "\ue5c4"
        color: Theme.onSurface
        tooltip: "Back"
        onClicked: header.back()
    }

    AppText {
        id: titleText
        anchors.left: backButton.right
        anchors.leftMargin: header.showBack ? 8 : 12
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        font.pixelSize: Theme.titleLarge
        Accessible.role: Accessible.Heading
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
