import QtQuick
import Korvanta.Ui

// A streaming track's source in its brand colour: a dot and the name in an
// outlined pill. Uploads have none.
Rectangle {
    id: pill
    objectName: "sourcePill"
    required property var row
    visible: row.sourcePillLabel.length > 0
    readonly property color brand: row.sourcePillColor.length > 0 ? row.sourcePillColor : "transparent"
    implicitWidth: pillRow.implicitWidth + 16
    implicitHeight: 22
    radius: 11
    color: Qt.alpha(brand, 0.12)
    border.color: Qt.alpha(brand, 0.45)
    Row {
        id: pillRow
        anchors.centerIn: parent
        spacing: 5
        Rectangle { width: 6; height: 6; radius: 3; color: pill.brand; anchors.verticalCenter: parent.verticalCenter }
        // Not AppText: its pixel size would win over a point size, and
        // 11.5 px has no whole pixel size.
        Text {
            objectName: "sourcePillLabel"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            text: pill.row.sourcePillLabel
            font.family: Theme.fontFamily
            font.pointSize: 8.625  // 11.5 px
            font.weight: Font.DemiBold
            color: pill.brand
        }
    }
}
