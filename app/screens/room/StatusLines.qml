import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room

// The master line, the stall hint and the degraded hint, stacked; each
// takes no space when it has nothing to say.
ColumnLayout {
    id: root

    required property RoomViewModel model
    property bool hideHealthy: false

    spacing: 0
    // Only as tall as the lines it shows: a layout placed in a layout
    // would otherwise take a share of the spare height from the pane
    // beside it.
    Layout.fillHeight: false

    component Line: RowLayout {
        property string iconText
        property color iconColor: Theme.onSurfaceVariant
        property alias text: label.text
        Layout.fillWidth: true
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        spacing: 6
        Icon {
            glyph: parent.iconText
            size: 12
            color: parent.iconColor
        }
        AppText {
            id: label
            Layout.fillWidth: true
            maximumLineCount: 1
            font.pixelSize: Theme.labelSmall
            font.weight: Font.Medium
            font.letterSpacing: 0.2
            color: Theme.onSurfaceVariant
        }
    }

    Line {
        objectName: "masterStatusLine"
        visible: root.hideHealthy ? root.model.narrowMasterShown : root.model.masterShown
        Layout.topMargin: 10
        iconText: root.model.masterGlyph
        text: root.model.masterText
        AppButton {
            objectName: "useThisDevice"
            Layout.leftMargin: 2
            // Compact: the line stays a line.
            implicitHeight: 28
            visible: root.model.canPromote
            iconGlyph: "\ue32d" // speaker
            text: "Use this device"
            onClicked: root.model.promoteMaster()
        }
    }
    Line {
        objectName: "stallHint"
        visible: root.model.stallHintShown
        Layout.topMargin: 8
        iconText: "\ue88b"
        iconColor: Theme.tertiary
        text: root.model.stallHintText
    }
    Line {
        objectName: "degradedHint"
        visible: root.model.degradedShown
        Layout.topMargin: 8
        iconText: "\ue88e"
        iconColor: Theme.tertiary
        text: root.model.degradedText
    }
}
