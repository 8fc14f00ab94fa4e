import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// "Where should this go?": the library, or the room's queue (only in a
// room). Dragging the sheet away or tapping beside it answers nothing.
AppDrawer {
    id: sheet
    objectName: "importTargetSheet"

    required property LibraryImportTargetModel model

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: content.implicitHeight + 16
    modal: true
    interactive: true

    Connections {
        target: sheet.model
        function onFinished() { sheet.close() }
    }

    component ChoiceTile: Rectangle {
        id: tile
        property string glyph
        property string title
        property string subtitle
        property bool disabled: false
        signal chosen()
        Layout.fillWidth: true
        implicitHeight: tileRow.implicitHeight + 28
        radius: 12
        color: Theme.surfaceContainer
        opacity: disabled ? 0.5 : 1
        readonly property color ink: disabled ? Theme.onSurfaceVariant : Theme.onSurface
        RowLayout {
            id: tileRow
            anchors.fill: parent
            anchors.margins: 14
            spacing: 14
            Icon { glyph: tile.glyph; size: 26; color: tile.disabled ? tile.ink : Theme.accent }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText { Layout.fillWidth: true; text: tile.title; font.pixelSize: Theme.titleMedium; color: tile.ink }
                AppText {
                    Layout.fillWidth: true
                    text: tile.subtitle
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
        TapHandler {
            enabled: !tile.disabled
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: tile.chosen()
        }
        // The keyboard chooses as a tap does.
        activeFocusOnTab: !disabled
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            if (!tile.disabled) tile.chosen()
            event.accepted = true
        }
        FocusRing { objectName: "choiceFocusRing"; visible: tile.activeFocus; anchors.margins: 0; controlRadius: tile.radius }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 8
        Item {
            Layout.fillWidth: true
            implicitHeight: 20
            Rectangle {
                anchors.centerIn: parent
                width: 32; height: 4; radius: 2
                color: Theme.onSurfaceVariant
                opacity: 0.4
            }
        }
        AppText {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: sheet.model ? sheet.model.title : ""
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            spacing: 8
            ChoiceTile {
                objectName: "importToLibrary"
                glyph: "\ue030"
                title: "Library"
                subtitle: "Add to a folder so you can find it later."
                onChosen: sheet.model.chooseLibrary()
            }
            ChoiceTile {
                objectName: "importToQueue"
                glyph: "\ue03d"
                title: "Queue"
                subtitle: sheet.model ? sheet.model.queueSubtitle : ""
                disabled: !(sheet.model && sheet.model.queueEnabled)
                onChosen: sheet.model.chooseQueue()
            }
        }
    }
}
