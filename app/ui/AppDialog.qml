import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A dialog on the app's own surface: drawn here rather than by the style,
// whose shadowed surface needs a shader the software renderer lacks and
// whose grey title bar does not follow the theme.
Dialog {
    id: dialog
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 16 }
    header: Text {
        text: dialog.title
        padding: 24
        bottomPadding: 8
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleLarge
        font.weight: Font.DemiBold
        color: Theme.onSurface
    }
}
