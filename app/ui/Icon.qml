import QtQuick
import Korvanta.Ui

// A Material icon by its code point, centred in a square of its size. The
// glyph is always drawn in the icon font: a code point in a text font shows
// as a stray letter.
Item {
    id: icon

    property string glyph: ""
    property real size: 24
    property color color: Theme.onSurface
    readonly property alias font: label.font

    implicitWidth: size
    implicitHeight: size

    Text {
        id: label
        anchors.centerIn: parent
        // A text that never held a character watches every scroll of the
        // list it is in: an icon without a glyph holds a space.
        text: icon.glyph !== "" ? icon.glyph : " "
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: icon.color
        font.family: Theme.iconFontFamily
        font.pixelSize: icon.size
    }
}
