import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One slot of the round: its place, its label (typed text is the user's:
// the field's text is only ever set from here, never bound), its source and
// its length, break and tempo pills.
Rectangle {
    id: cardItem

    // Null for the moment between a slot leaving the round (its controller
    // goes with it) and the list dropping this card.
    required property SlotCardController card
    required property PracticeViewModels viewModels
    // Its place in the list, which walks the cards by it.
    required property int index

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.surfaceContainer
    border.width: card && !card.resolvable ? 1.5 : 0
    border.color: Theme.error

    // Through the window's dialog host: the dialog outlives this card.
    function openSettings(section) {
        cardItem.viewModels.openDialog("slot-settings", cardItem, { card: cardItem.card, section: section })
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 6
                color: Theme.surfaceContainerHighest
                AppText {
                    anchors.centerIn: parent
                    text: cardItem.card ? cardItem.card.number : ""
                    font.weight: Font.Bold
                }
            }
            AppTextField {
                id: labelField
                objectName: "slotLabel"
                Layout.fillWidth: true
                placeholderText: "Slot label"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleMedium
                font.weight: Font.Bold
                color: Theme.onSurface
                background: null
                Component.onCompleted: text = cardItem.card.fieldText
                onPressed: cardItem.card.labelTapped()
                onTextEdited: cardItem.card.labelEdited(text)
                onAccepted: cardItem.card.labelSubmitted()
                onEditingFinished: {
                    if (cardItem.card) cardItem.card.labelEditingFinished()
                    focus = false
                }
            }
            AppIconButton {
                objectName: "removeSlot"
                glyph: "\ue5cd"
                tooltip: "Remove slot"
                onClicked: cardItem.card.remove()
            }
        }
        Connections {
            target: cardItem.card
            function onLabelReplaced(text) { labelField.text = text }
        }

        AbstractButton {
            id: chip
            objectName: "sourceChip"
            Layout.fillWidth: true
            implicitHeight: chipRow.implicitHeight + 16
            onClicked: cardItem.viewModels.pickSlotSource(chip, cardItem.card)
            Keys.onReturnPressed: (event) => { chip.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { chip.clicked(); event.accepted = true }
            background: Rectangle {
                radius: 10
                color: chip.hovered ? Theme.surfaceContainerHighest : Theme.surfaceContainerHigh
                FocusRing { visible: chip.visualFocus; controlRadius: parent.radius }
            }
            contentItem: RowLayout {
                id: chipRow
                spacing: 10
                Icon { glyph: cardItem.card ? cardItem.card.sourceIcon : ""; size: 18; color: Theme.accent; Layout.leftMargin: 10 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    AppText {
                        objectName: "sourceTitle"
                        text: cardItem.card ? cardItem.card.sourceTitle : ""
                        font.weight: Font.Bold
                        Layout.fillWidth: true
                    }
                    AppText {
                        objectName: "sourceSubtitle"
                        visible: text !== ""
                        text: cardItem.card ? cardItem.card.sourceSubtitle : ""
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.bodySmall
                        Layout.fillWidth: true
                    }
                }
                Icon { glyph: "\ue5cc"; size: 20; color: Theme.onSurfaceVariant; Layout.rightMargin: 6 }
            }
        }

        RowLayout {
            objectName: "slotProblem"
            visible: cardItem.card ? !cardItem.card.resolvable : false
            Layout.fillWidth: true
            spacing: 6
            Icon { glyph: "\ue000"; size: 16; color: Theme.error }
            AppText {
                text: cardItem.card ? cardItem.card.problem : ""
                color: Theme.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Flow {
                Layout.fillWidth: true
                spacing: 6
                AppEditableChip {
                    objectName: "musicPill"
                    label: cardItem.card ? cardItem.card.musicText : ""
                    iconText: cardItem.card ? cardItem.card.musicIcon : ""
                    iconSize: 14
                    customized: cardItem.card ? cardItem.card.musicEmphasised : false
                    opacity: customized ? 1.0 : Theme.mutedOpacity
                    onClicked: cardItem.openSettings("fade")
                }
                AppEditableChip {
                    objectName: "breakPill"
                    label: cardItem.card ? cardItem.card.breakText : ""
                    iconText: "\ue034"
                    iconSize: 14
                    customized: cardItem.card ? cardItem.card.breakEmphasised : false
                    onClicked: cardItem.openSettings("breakAfter")
                }
                AppEditableChip {
                    objectName: "tempoPill"
                    label: cardItem.card ? cardItem.card.tempoText : ""
                    iconText: "\ue9e4"
                    iconSize: 14
                    customized: cardItem.card ? cardItem.card.tempoEmphasised : false
                    opacity: customized ? 1.0 : Theme.mutedOpacity
                    onClicked: cardItem.openSettings("targetBpm")
                }
            }
            AppIconButton {
                objectName: "slotSettings"
                glyph: "\ue429"
                tooltip: "Slot settings"
                onClicked: cardItem.openSettings("all")
            }
        }
    }
}
