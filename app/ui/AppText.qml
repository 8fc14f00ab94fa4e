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
    // Set, not left to the text: Qt would align a name written right to left
    // to the far end of its row, away from the label or icon it belongs to.
    horizontalAlignment: Text.AlignLeft
    // A name with a line break in it stays on its one line where the text
    // does not wrap: what follows the break is elided, the row keeps its height.
    maximumLineCount: wrapMode === Text.NoWrap && elide !== Text.ElideNone ? 1 : 2147483647
    // Such a line, once elided narrow, is not laid out again when it widens.
    onWidthChanged: if (maximumLineCount === 1 && /[\n\u2028]/.test(text)) forceLayout()

    // A wrapped text in a layout can keep the height it had at a narrower
    // width; see LayoutPolish.
    onImplicitHeightChanged: if (wrapMode !== Text.NoWrap) LayoutPolish.settle(this)
}
