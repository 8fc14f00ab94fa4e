import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// An icon, a label and a switch; a tap anywhere on the row flips it.
Item {
    id: row

    property string glyph: ""
    property string label: ""
    property bool checked: false
    signal toggled(bool value)

    implicitHeight: 48
    implicitWidth: 320

    MouseArea {
        anchors.fill: parent
        onClicked: row.toggled(!row.checked)
    }
    RowLayout {
        anchors.fill: parent
        spacing: 12
        Icon { glyph: row.glyph; size: 18; color: Theme.onSurfaceVariant }
        AppText { text: row.label; Layout.fillWidth: true }
        AppSwitch {
            id: toggle
            objectName: "toggleSwitch"
            checked: row.checked
            onToggled: row.toggled(checked)
        }
    }
}
