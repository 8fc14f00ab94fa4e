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
    // width (see LayoutPolish); once the width has settled, a height that is
    // not the text's own has its layout place it again.
    onImplicitHeightChanged: if (wrapMode !== Text.NoWrap) Qt.callLater(askLayoutAgain)
    function askLayoutAgain() {
        if (parent && height !== implicitHeight) LayoutPolish.again(parent)
    }
}
