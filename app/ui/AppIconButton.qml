import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Korvanta.Ui

// A round icon-only button. Its tooltip is also its accessible name, so
// every such button says what it does.
T.Button {
    id: control

    property string glyph: ""
    property real size: 24
    property color color: Theme.onSurfaceVariant
    property string tooltip: ""

    readonly property color contentColor: enabled
        ? color : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    implicitWidth: size + 16
    implicitHeight: size + 16
    padding: 8
    hoverEnabled: true
    Accessible.name: tooltip

    // A tooltip of its own: the window's shared one takes its text when its
    // delay starts, so a text changed during the delay (a click on play)
    // would show the old one.
    // A press puts it away until the pointer leaves: what the press opens
    // (a menu, a sheet) would otherwise sit under it.
    property bool tipPutAway: false
    onPressed: tipPutAway = true
    // The tooltip is made the first time the pointer comes over the button
    // and then kept (it fades out as it came): a list's rows hold many
    // buttons nobody points at, and each tooltip is a popup of its own.
    property QtObject madeTip: null
    onHoveredChanged: {
        if (!hovered) tipPutAway = false
        else if (!madeTip) madeTip = tipMaker.createObject(control, { parent: control })
    }
    // A resize moves the button from under a resting pointer, which Qt
    // tells it only when the pointer next moves: the tip goes at once.
    Connections {
        target: control.hovered ? control.Window.window : null
        function onWidthChanged() { control.tipPutAway = true }
        function onHeightChanged() { control.tipPutAway = true }
    }
    Component {
        id: tipMaker
        AppToolTip {
            objectName: "iconButtonTip"
            visible: control.tooltip !== "" && control.hovered && !control.tipPutAway
            delay: Theme.tooltipDelayMs
            text: control.tooltip
        }
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Enter presses the focused button too, as Space does.
    Keys.onReturnPressed: (event) => { control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { control.clicked(); event.accepted = true }

    contentItem: Icon {
        glyph: control.glyph
        size: control.size
        color: control.contentColor
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.contentColor
            opacity: !control.enabled ? 0
                     : control.down ? 0.12
                     : control.visualFocus ? 0.12
                     : control.hovered ? 0.08 : 0
        }
        FocusRing {
            visible: control.visualFocus
            controlRadius: parent.width / 2
        }
    }
}
