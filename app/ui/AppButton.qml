import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// The app's button, in one of four kinds by the weight of its action:
// "filled" for a screen's main action, "tonal" beside it, "outlined" and
// "text" for the rest (Cancel, Close, Done). The label is shown as given,
// never capitalised. A destructive action takes the error colours.
T.Button {
    id: control

    property string kind: "text"
    property string iconGlyph: ""
    // A leading mark drawn in the app's font, where the mark is a letter
    // (a provider's initial) rather than an icon.
    property string leadingText: ""
    property bool destructive: false
    // The label's colour where the surface under a text or outlined button
    // is not the window's (the snack bar's error container).
    property color foreground: "transparent"

    readonly property bool filledKind: kind === "filled" || kind === "tonal"
    readonly property color containerColor: {
        if (!filledKind) return "transparent"
        if (!enabled) return Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
        if (kind === "filled") return destructive ? Theme.error : Theme.primary
        return destructive ? Theme.errorContainer : Theme.primaryContainer
    }
    readonly property color contentColor: {
        if (!enabled) return Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        if (kind === "filled") return destructive ? Theme.onError : Theme.onPrimary
        if (kind === "tonal") return destructive ? Theme.onErrorContainer : Theme.onPrimaryContainer
        if (foreground.a > 0) return foreground
        return destructive ? Theme.error : Theme.accent
    }

    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    readonly property bool hasLeading: iconGlyph !== "" || leadingText !== ""
    leftPadding: kind === "text" ? 12 : (hasLeading ? 16 : 24)
    rightPadding: kind === "text" ? (hasLeading ? 16 : 12) : 24
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelLarge
    font.weight: Font.Medium
    font.capitalization: Font.MixedCase

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Enter presses the focused button too, as Space does.
    Keys.onReturnPressed: (event) => { control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { control.clicked(); event.accepted = true }

    // Icon and label centred together; the label is cut only when the
    // button is made narrower than both.
    contentItem: Item {
        readonly property real iconSpace: leadingIcon.visible ? leadingIcon.width + 8
                                          : leadingMark.visible ? leadingMark.width + 8 : 0
        implicitWidth: iconSpace + (label.visible ? label.implicitWidth : 0)
        implicitHeight: Math.max(leadingIcon.implicitHeight, label.implicitHeight)
        Icon {
            id: leadingIcon
            x: Math.max(0, (parent.width - parent.implicitWidth) / 2)
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconGlyph !== ""
            glyph: control.iconGlyph
            size: 18
            color: control.contentColor
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            id: leadingMark
            objectName: "leadingMark"
            x: leadingIcon.x
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconGlyph === "" && control.leadingText !== ""
            // Never empty: see Icon.
            text: control.leadingText !== "" ? control.leadingText : " "
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
            color: control.contentColor
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            id: label
            x: leadingIcon.x + parent.iconSpace
            width: Math.min(implicitWidth, parent.width - parent.iconSpace)
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text !== ""
            text: control.text !== "" ? control.text : " "
            font: control.font
            color: control.contentColor
            elide: Text.ElideRight
            // A folder's name on a crumb may hold a line break.
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: control.containerColor
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                      : control.destructive ? Theme.error : Theme.outline
        // The state layer: hover, focus and press tint the button with its
        // content colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.contentColor
            opacity: !control.enabled ? 0
                     : control.down ? 0.12
                     : control.visualFocus ? 0.12
                     : control.hovered ? 0.08 : 0
        }
        FocusRing {
            visible: control.visualFocus
            controlRadius: parent.radius
        }
    }
}
