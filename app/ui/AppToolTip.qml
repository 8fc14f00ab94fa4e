import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// The app's tooltip: the kit's text on an opaque raised surface, so what
// lies under it never shows through. The window's shared tooltip wears the
// same surface, font and colour (SharedToolTipLook).
T.ToolTip {
    id: control

    component TipSurface: Rectangle {
        objectName: "toolTipSurface"
        color: Theme.surfaceContainerHighest
        border.width: 1
        border.color: Theme.outlineVariant
        radius: 6
    }

    component TipText: Text {
        required property T.ToolTip tip
        objectName: "toolTipLabel"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        text: tip.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurface
        wrapMode: Text.Wrap
    }

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 8
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 8
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 10
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: TipText { tip: control }
    background: TipSurface {}
}
