import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// The music length and the break between dances of every dance of one
// round; each slide sends once when it ends. Closes itself when the round
// leaves the queue.
AppDrawer {
    id: sheet
    objectName: "roundSheet"

    required property RoundSheetModel model

    edge: Qt.BottomEdge
    modal: true
    dim: true
    // The model decides the sheet's width from the window's.
    // As wide as the window, so its scrim darkens the window beside it too
    // (a bottom drawer's scrim spans only the drawer's own width); the sheet
    // is drawn centred in it, as wide as the model says.
    readonly property real sheetWidth: model.contentWidth
    width: parent ? parent.width : sheetWidth
    Binding {
        target: sheet.model
        property: "availableWidth"
        value: sheet.parent ? sheet.parent.width : 0
    }
    height: Math.min(content.implicitHeight + 40, parent ? parent.height * 0.9 : 600)
    background: Item {
        Rectangle {
            x: (parent.width - sheet.sheetWidth) / 2
            width: sheet.sheetWidth
            height: parent.height
            color: Theme.surfaceContainerLow
            radius: 12
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
        }
    }

    // Beside the sheet is outside it: a press there closes it.
    MouseArea {
        z: -1
        anchors.fill: parent
        onPressed: mouse => {
            const left = (width - sheet.sheetWidth) / 2
            if (mouse.x < left || mouse.x > left + sheet.sheetWidth) sheet.close()
            else mouse.accepted = false
        }
    }

    onOpened: model.opened()
    // Once closed it goes, and its model with it.
    onClosed: model.closed()
    Connections {
        target: sheet.model
        function onCloseRequested() { sheet.close() }
    }

    component Note: AppText {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    ColumnLayout {
        id: content
        x: (parent.width - sheet.sheetWidth) / 2 + 20
        y: 20
        width: sheet.sheetWidth - 40
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: -12
            width: 32; height: 4; radius: 2
            color: Theme.outlineVariant
        }
        RowLayout {
            spacing: 12
            Icon { glyph: "\ue425"; size: 24; color: Theme.accent }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    objectName: "roundTitle"
                    Layout.fillWidth: true
                    text: sheet.model.title
                    maximumLineCount: 1
                    font.pixelSize: Theme.titleMedium
                    font.weight: Font.Bold
                    color: Theme.onSurface
                }
                AppText {
                    objectName: "roundSubtitle"
                    text: sheet.model.subtitle
                    font.pixelSize: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
            }
        }
        Note { text: "Changes here apply to every dance in this round. For one dance, use the tune icon on its own row." }
        AppDurationField {
            objectName: "musicRow"
            visible: sheet.model.hasTracks
            Layout.fillWidth: true
            label: sheet.model.musicLabel
            value: sheet.model.musicValue
            to: 600
            stepSize: 5
            valueText: sheet.model.musicText
            onMoved: v => sheet.model.slideMusic(v)
            onCommitted: v => sheet.model.endMusic(v)
        }
        Note {
            visible: sheet.model.hasTracks
            opacity: 0.8
            text: "How long each song plays before its fade begins."
        }
        AppDurationField {
            objectName: "breakRow"
            visible: sheet.model.hasBreaks
            Layout.fillWidth: true
            label: sheet.model.breakLabel
            value: sheet.model.breakValue
            to: 300
            stepSize: 5
            valueText: sheet.model.breakText
            onMoved: v => sheet.model.slideBreak(v)
            onCommitted: v => sheet.model.endBreak(v)
        }
        Note {
            visible: sheet.model.hasBreaks
            Layout.bottomMargin: 8
            text: "Set to 0:00 for a direct crossfade between dances."
        }
    }
}
