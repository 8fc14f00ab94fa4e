import QtQuick
import Korvanta.Ui

// A Material icon by its code point.
Text {
    property string glyph
    property real size: 24
    text: glyph
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: Theme.onSurface
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
