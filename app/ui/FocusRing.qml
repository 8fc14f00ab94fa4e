import QtQuick
import Korvanta.Ui

// Where the keyboard's focus is: a 2 px ring just outside its control, in
// the theme's light accent tone, which keeps at least 3:1 against every dark
// surface. The control shows it while it has the keyboard's focus only.
Rectangle {
    // The corner radius of the control it rings.
    property real controlRadius: 8
    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}
