import QtQuick
import Korvanta.Ui

// The one step button of every value a dialog edits (a length, a count, a
// tempo): a round filled button with a minus or a plus, dimmed to half
// when it cannot step.
AppIconButton {
    id: step

    // -1 takes a step down, 1 a step up.
    property int direction: 1

    glyph: direction < 0 ? "\ue15b" : "\ue145"
    size: 20
    color: Theme.onSurface
    // Tab reaches it; a press with the pointer leaves the keyboard where it
    // was, so Enter still confirms the dialog instead of stepping again.
    focusPolicy: Qt.TabFocus
    implicitWidth: 40
    implicitHeight: 40
    padding: 10
    opacity: enabled ? 1 : 0.5
    // Its look is its own, not the style's disabled grey: half strength says
    // it is at its end.
    contentItem: Icon {
        glyph: step.glyph
        size: step.size
        color: step.color
    }
    background: Item {
        // The highest surface tone: a dialog, a sheet and a tinted row
        // below it all lie on lower ones, so the button shows on each.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.surfaceContainerHighest
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.onSurface
            opacity: !step.enabled ? 0 : step.down || step.visualFocus ? 0.12 : step.hovered ? 0.08 : 0
        }
        FocusRing {
            visible: step.visualFocus
            controlRadius: parent.width / 2
        }
    }
}
