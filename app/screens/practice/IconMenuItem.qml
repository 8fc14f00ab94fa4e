import QtQuick
import Korvanta.Ui

// A menu entry with its icon before the label.
AppMenuItem {
    id: item

    property string glyph: ""

    contentItem: Item {
        implicitWidth: 32 + label.implicitWidth
        implicitHeight: label.implicitHeight
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: item.glyph
            size: 20
            color: Theme.accent
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            id: label
            x: 32
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.font
            color: item.contentColor
            elide: Text.ElideRight
        }
    }
}
