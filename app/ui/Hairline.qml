import QtQuick
import Korvanta.Ui

// A divider a pixel thick. It is drawn blended even in an opaque colour: Qt
// Quick's software renderer does not repaint an opaque rectangle when only
// what lies under it is repainted, and one at a fractional position paints a
// pixel it does not claim, so a hover or a colour fade under the line painted
// it away until the next full repaint.
Rectangle {
    color: Theme.outlineVariant
    opacity: 0.999
}
