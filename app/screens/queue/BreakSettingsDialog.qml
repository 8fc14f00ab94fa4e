import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Queue

// One break's type, length or clap wait, its own filler and volume, and its
// count-in beeps, sent once by "Save".
AppDialog {
    id: dialog
    objectName: "breakSettingsDialog"

    required property BreakSettingsModel model

    title: "Break settings"
    modal: true
    anchors.centerIn: parent
    // The model decides the content's width from what the window leaves.
    width: model.contentWidth + leftPadding + rightPadding
    Binding {
        target: dialog.model
        property: "availableWidth"
        value: (dialog.parent ? dialog.parent.width : 0) - dialog.leftPadding - dialog.rightPadding
    }
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: model.opened()
    // Once closed it goes, and its model with it.
    onClosed: model.closed()
    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    component Note: Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
    component Heading: Text {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmall
        font.weight: Font.Bold
        color: Theme.onSurface
    }

    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12
            Note { text: "Changes here apply to this break only. Other breaks and the room defaults are unaffected." }
            Heading { text: "Break type" }
            Row {
                spacing: 0
                Repeater {
                    model: [{ label: "Silent", icon: "\ue04f" }, { label: "Filler", icon: "\ue030" },
                            { label: "Clap", icon: "\ue925" }]
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        readonly property bool selected: dialog.model.mode === index
                        objectName: "breakMode-" + modelData.label
                        width: segment.implicitWidth + 32
                        height: 40
                        radius: 20
                        color: Qt.alpha(Theme.secondary, selected ? 1 : 0)
                        border.width: 1
                        border.color: Theme.outline
                        Row {
                            id: segment
                            anchors.centerIn: parent
                            spacing: 6
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.icon
                                font.family: Theme.iconFontFamily
                                font.pixelSize: 18
                                color: selected ? Theme.onSecondary : Theme.onSurface
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.labelLarge
                                color: selected ? Theme.onSecondary : Theme.onSurface
                            }
                        }
                        TapHandler { onTapped: dialog.model.setMode(index) }
                    }
                }
            }
            Note { objectName: "breakModeDescription"; text: dialog.model.modeDescription }
            QueueSliderField {
                objectName: "breakLengthField"
                Layout.fillWidth: true
                label: dialog.model.lengthLabel
                value: dialog.model.lengthValue
                to: 300
                stepSize: 5
                valueText: dialog.model.lengthText
                onMoved: v => dialog.model.setLength(v)
            }
            Note {
                visible: dialog.model.mode === 2
                text: "Safety cap — if no clap is heard, advance after this long. Set to 0 to wait indefinitely (Skip always works)."
            }

            ColumnLayout {
                objectName: "breakFillerSection"
                visible: dialog.model.mode === 1
                Layout.fillWidth: true
                spacing: 10
                Heading { text: "Filler audio" }
                Note { objectName: "breakFillerNote"; text: dialog.model.fillerNote }
                FillerSummaryCard {
                    visible: dialog.model.customFiller
                    Layout.fillWidth: true
                    iconText: dialog.model.fillerIcon
                    title: dialog.model.fillerTitle
                    detail: dialog.model.fillerDetail
                }
                FillerSameSongToggle {
                    visible: dialog.model.customFiller && dialog.model.folderFiller
                    sameSong: dialog.model.sameSong
                    onChosen: same => dialog.model.setSameSong(same)
                }
                QueueSliderField {
                    objectName: "breakVolumeField"
                    Layout.fillWidth: true
                    label: dialog.model.volumeLabel
                    value: dialog.model.volumeValue
                    to: 100
                    stepSize: 5
                    valueText: dialog.model.volumeText
                    onMoved: v => dialog.model.setVolume(v)
                }
                Button {
                    objectName: "useRoomVolume"
                    visible: dialog.model.customVolume
                    flat: true
                    text: dialog.model.useRoomVolumeLabel
                    onClicked: dialog.model.useRoomVolume()
                }
                RowLayout {
                    spacing: 8
                    Button {
                        objectName: "pickFillerButton"
                        text: dialog.model.pickButtonLabel
                        onClicked: dialog.model.pickFiller(dialog.contentItem)
                    }
                    Button {
                        objectName: "useRoomFiller"
                        visible: dialog.model.customFiller
                        flat: true
                        text: "Use room default"
                        onClicked: dialog.model.useRoomFiller()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Heading { text: "Count-in beeps" }
                    Note { objectName: "beepsText"; text: dialog.model.beepsText }
                }
                RoundButton {
                    objectName: "fewerBeeps"
                    flat: true
                    enabled: dialog.model.canFewer
                    text: "\ue15d"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    ToolTip.visible: hovered
                    ToolTip.text: "Fewer"
                    onClicked: dialog.model.fewer()
                }
                Text {
                    Layout.preferredWidth: 22
                    horizontalAlignment: Text.AlignHCenter
                    text: dialog.model.beeps
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmall
                    color: Theme.onSurface
                }
                RoundButton {
                    objectName: "moreBeeps"
                    flat: true
                    enabled: dialog.model.canMore
                    text: "\ue147"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    ToolTip.visible: hovered
                    ToolTip.text: "More"
                    onClicked: dialog.model.more()
                }
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        Button { objectName: "cancelButton"; text: "Cancel"; flat: true; onClicked: dialog.close() }
        Button { objectName: "saveButton"; text: "Save"; highlighted: true; onClicked: dialog.model.save() }
    }
}
