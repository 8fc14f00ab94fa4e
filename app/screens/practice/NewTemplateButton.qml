import QtQuick
import Korvanta.Ui

// The list header's compact tonal "New": a plus before the label and, when
// it opens a menu, a drop-down arrow after it.
AppButton {
    id: control

    property bool dropDown: false

    kind: "tonal"
    iconGlyph: "\ue145"
    text: "New"
    implicitHeight: 36
    leftPadding: 12
    rightPadding: dropDown ? 8 : 16

    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: control.iconGlyph
            size: 18
            color: control.contentColor
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.contentColor
        }
        Icon {
            objectName: "dropDownArrow"
            anchors.verticalCenter: parent.verticalCenter
            visible: control.dropDown
            glyph: "\ue5c5"
            size: 20
            color: control.contentColor
        }
    }
}
