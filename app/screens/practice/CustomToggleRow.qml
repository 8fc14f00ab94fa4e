import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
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
        Switch {
            id: toggle
            objectName: "toggleSwitch"
            checked: row.checked
            onToggled: row.toggled(checked)
            // The style lifts the handle with a shader shadow, which the
            // software renderer cannot draw: there the handle would vanish,
            // so it stays flat.
            indicator: SwitchIndicator {
                x: toggle.leftPadding + (toggle.availableWidth - width) / 2
                y: toggle.topPadding + (toggle.availableHeight - height) / 2
                control: toggle
                Material.elevation: GraphicsInfo.api === GraphicsInfo.Software ? 0 : 1
            }
        }
    }
}
