import QtQuick
import QtQuick.Layouts
import Korvanta.Ui

// Describes the filler in effect: an icon, a title and a second text. The
// texts come from the filler's summary (FillerSummary in C++).
Rectangle {
    id: card

    // A Material Icons code point.
    property string iconText: "\ue04f"
    property string title: "Silent gap"
    property string detail: ""

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 24
    radius: 8
    color: Theme.surfaceContainerHigh

    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
        spacing: 12
        Icon {
            objectName: "fillerSummaryIcon"
            Layout.alignment: Qt.AlignTop
            glyph: card.iconText
            size: 22
            color: Theme.onSurfaceVariant
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            AppText {
                objectName: "fillerSummaryTitle"
                Layout.fillWidth: true
                text: card.title
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            AppText {
                objectName: "fillerSummaryDetail"
                Layout.fillWidth: true
                visible: text.length > 0
                text: card.detail
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
    }
}
