import QtQuick
import Korvanta.Ui

// The tempo as it sounds at the current speed: the number over "BPM" in a
// pill that keeps its width while the digits change. Nothing without a
// tempo. `row` is the player or a track row's switch: both name the tempo
// `bpm`.
Rectangle {
    id: badge
    objectName: "bpmBadge"
    required property var row
    property bool heroForm: false
    visible: row.bpm > 0
    implicitWidth: Math.max(heroForm ? 132 : 70, badgeColumn.implicitWidth + 20)
    implicitHeight: badgeColumn.implicitHeight + 12
    radius: height / 2
    color: Qt.alpha(Theme.primary, 0.12)
    Column {
        id: badgeColumn
        anchors.centerIn: parent
        AppText {
            objectName: "bpmNumber"
            anchors.horizontalCenter: parent.horizontalCenter
            text: badge.row.bpm
            font.family: Theme.monoFontFamily
            font.bold: true
            font.pixelSize: badge.heroForm ? 45 : 24
            color: Theme.accent
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "BPM"
            font.bold: true
            font.pixelSize: Theme.labelSmall
            color: Theme.accent
        }
    }
}
