import QtQuick
import Korvanta.Ui

// Text in the app's font, on the dark surfaces by default. Size, weight,
// colour and wrapping are set as on any Text.
Text {
    // Names come from servers and other people: drawn as typed, never as markup.
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    color: Theme.onSurface
    elide: Text.ElideRight

    // A wrapped text in a layout can keep the height it had at a narrower
    // width; see LayoutPolish.
    onImplicitHeightChanged: if (wrapMode !== Text.NoWrap) LayoutPolish.settle(this)
}
