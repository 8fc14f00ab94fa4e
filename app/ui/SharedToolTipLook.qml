import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Dresses the window's one shared tooltip (the attached ToolTip of every
// control) as the kit's AppToolTip: the style's own is translucent and lets
// the text under it show through. Tooltips name people and songs, so its
// text reads plain.
Item {
    id: look
    Component {
        id: surface
        AppToolTip.TipSurface {}
    }
    // A resize moves what lies under a resting pointer, which Qt tells the
    // control only when the pointer next moves: the tip goes at once, not to
    // stay over what the new layout put there.
    Connections {
        target: look.Window.window
        function onWidthChanged() { look.ToolTip.toolTip.close() }
        function onHeightChanged() { look.ToolTip.toolTip.close() }
    }
    Component.onCompleted: {
        const shared = ToolTip.toolTip
        // Made as this item's child (a popup is no item); the tooltip takes
        // it into its own frame.
        shared.background = surface.createObject(look)
        // The style's text stays (swapping it trips the style's placement
        // while it measures); it takes the kit's font and colour.
        const text = shared.contentItem
        text.textFormat = Text.PlainText
        text.color = Qt.binding(() => Theme.onSurface)
        shared.font.family = Qt.binding(() => Theme.fontFamily)
        shared.font.pixelSize = Qt.binding(() => Theme.bodySmall)
        shared.topPadding = 6
        shared.bottomPadding = 6
        shared.leftPadding = 10
        shared.rightPadding = 10
    }
}
