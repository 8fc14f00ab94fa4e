import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// One song's own fade and speed, and a swap for a random pick. It shows the
// room's latest copy of the song and closes itself when the song leaves.
AppDrawer {
    id: sheet
    objectName: "queueItemSettingsSheet"

    required property QueueItemSettingsModel model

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
    height: Math.min(content.implicitHeight + 40, parent ? parent.height * 0.9 : 800)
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

    component Badge: AppText {
        property bool custom
        text: custom ? "Custom" : "Default"
        font.pixelSize: Theme.labelSmall
        font.weight: Font.Bold
        color: custom ? Theme.onSurface : Theme.onSurfaceVariant
    }
    component Heading: RowLayout {
        property string icon
        property string title
        property bool custom
        spacing: 8
        Icon { glyph: parent.icon; size: 20; color: Theme.accent }
        AppText {
            text: parent.title
            font.pixelSize: Theme.titleSmall
            font.weight: Font.Bold
            color: Theme.onSurface
        }
        Badge { objectName: "badge-" + parent.title; custom: parent.custom }
    }
    component Note: AppText {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    Flickable {
        id: sheetScroll
        objectName: "itemSettingsScroll"
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: sheet.sheetWidth
        anchors.topMargin: 8
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // On a short window the sheet scrolls: Tab brings each control in.
        FocusInView { flickable: sheetScroll }

        // A song that left shows nothing while the sheet closes.
        Item { visible: !sheet.model.hasItem; width: 1; height: 1 }

        ColumnLayout {
            id: content
            visible: sheet.model.hasItem
            x: 20
            width: parent.width - 40
            spacing: 12

            // A handle that says the sheet can be dragged down.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 32; height: 4; radius: 2
                color: Theme.outlineVariant
            }

            RowLayout {
                spacing: 12
                CoverImage {
                    coverUrl: sheet.model.coverUrl
                    httpBase: sheet.model.httpBase
                    title: sheet.model.title
                    size: 56
                    radius: 8
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        objectName: "sheetTitle"
                        Layout.fillWidth: true
                        text: sheet.model.title
                        maximumLineCount: 1
                        font.pixelSize: Theme.titleMedium
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    AppText {
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: sheet.model.artist
                        maximumLineCount: 1
                        font.pixelSize: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                }
            }

            RowLayout {
                visible: sheet.model.hasSwap
                Layout.fillWidth: true
                AppText {
                    Layout.fillWidth: true
                    text: sheet.model.swapLabel
                    maximumLineCount: 1
                    font.pixelSize: Theme.bodyMedium
                    color: Theme.onSurface
                }
                AppButton {
                    objectName: "swapSong"
                    kind: "tonal"
                    iconGlyph: "\ue043"
                    text: "Swap song"
                    onClicked: sheet.model.swapSong()
                }
            }

            Heading { icon: "\ue3e9"; title: "Fade"; custom: sheet.model.fadeCustom }
            Note { objectName: "fadeExplanation"; text: sheet.model.fadeExplanation }
            AppDurationField {
                objectName: "fadeStartRow"
                Layout.fillWidth: true
                label: "Fade start (from beginning of song)"
                value: sheet.model.fadeStartValue
                to: 600
                stepSize: 5
                valueText: sheet.model.fadeStartText
                overridden: sheet.model.fadeStartOverridden
                showReset: sheet.model.fadeStartOverridden
                onMoved: v => sheet.model.slideFadeStart(v)
                onCommitted: v => sheet.model.endFadeStart(v)
                onReset: sheet.model.resetFadeStart()
            }
            AppDurationField {
                objectName: "fadeDurationRow"
                Layout.fillWidth: true
                label: sheet.model.fadeDurationLabel
                value: sheet.model.fadeDurationValue
                to: 15
                stepSize: 0.5
                valueText: sheet.model.fadeDurationText
                overridden: sheet.model.fadeDurationOverridden
                showReset: sheet.model.fadeDurationOverridden
                onMoved: v => sheet.model.slideFadeDuration(v)
                onCommitted: v => sheet.model.endFadeDuration(v)
                onReset: sheet.model.resetFadeDuration()
            }

            Hairline { Layout.fillWidth: true; height: 1 }

            Heading { icon: "\ue9e4"; title: "Speed"; custom: sheet.model.speedCustom }
            Note { objectName: "speedExplanation"; text: sheet.model.speedExplanation }
            AppDurationField {
                objectName: "speedRow"
                Layout.fillWidth: true
                label: "Speed multiplier"
                value: sheet.model.speedValue
                from: 0.7
                to: 1.3
                stepSize: 0.01
                valueText: sheet.model.speedText
                overridden: sheet.model.speedCustom
                enabled: sheet.model.speedEnabled
                showReset: sheet.model.speedCustom && sheet.model.speedEnabled
                onMoved: v => sheet.model.slideSpeed(v)
                onCommitted: v => sheet.model.endSpeed(v)
                onReset: sheet.model.resetSpeed()
            }
            Rectangle {
                objectName: "targetBpmRow"
                visible: sheet.model.hasTargetBpm
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 12
                color: Theme.surfaceContainerHigh
                RowLayout {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 8 }
                    spacing: 10
                    Icon { glyph: "\ue405"; size: 20; color: Theme.accent }
                    AppText {
                        text: "Target tempo"
                        font.pixelSize: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                    AppText {
                        objectName: "targetBpm"
                        Layout.fillWidth: true
                        text: sheet.model.targetBpm + " BPM"
                        font.family: Theme.monoFontFamily
                        font.pixelSize: Theme.titleSmall
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    Repeater {
                        model: [{ name: "bpmSlower", tip: "Slower (−1 BPM)", delta: -1 },
                                { name: "bpmFaster", tip: "Faster (+1 BPM)", delta: 1 }]
                        delegate: AppStepButton {
                            required property var modelData
                            objectName: modelData.name
                            direction: modelData.delta
                            tooltip: modelData.tip
                            onClicked: sheet.model.bumpBpm(modelData.delta)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "sourceCaveat"
                visible: sheet.model.sourceCaveat.length > 0
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                implicitHeight: caveat.implicitHeight + 20
                radius: 12
                color: Theme.surfaceContainerHigh
                RowLayout {
                    id: caveat
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                    spacing: 10
                    Icon { Layout.alignment: Qt.AlignTop; glyph: "\ue88e"; size: 18; color: Theme.onSurfaceVariant }
                    Note { text: sheet.model.sourceCaveat }
                }
            }
        }
    }
}
