import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One social: its name, summary and song length, one card per dance, and
// starting it in the room or stopping it when it is the one running there.
Item {
    id: editor
    objectName: "socialEditor"

    required property PracticeViewModels viewModels
    required property string socialId
    // Made with the editor, which owns it.
    readonly property SocialEditorModel model: viewModels.socialEditor(socialId, editor)

    function addDance() { editor.viewModels.pickSlotSource(editor, editor.model) }

    // Through the window's dialog host: the dialogs outlive this editor.
    function openDialog(kind, slotId) {
        editor.viewModels.openDialog(kind, editor, { socialId: editor.socialId, slotId: slotId })
    }

    Connections {
        target: editor.model
        function onNotConfigured(lines) { editor.viewModels.openDialog("practice-notice", editor, {
                lines: lines,
                title: "Social isn't configured properly",
                intro: "Every dance needs at least one playable song before the social can start. Fix these and try again:"
            }) }
    }

    component DanceCard: Rectangle {
        id: card
        required property string slotId
        required property string label
        required property bool playable
        required property string sourceIcon
        required property string sourceText
        required property string weightText
        required property bool weightCustomised
        required property string bpmText
        required property bool bpmCustomised
        required property string lengthText
        required property bool lengthCustomised
        objectName: "dance_" + slotId
        implicitHeight: cardColumn.implicitHeight + 24
        radius: 8
        color: Theme.surfaceContainerLow
        border.width: 1
        border.color: playable
            ? Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.5)
            : Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.7)
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                InlineRenameTitle {
                    text: card.label
                    renamable: true
                    pixelSize: Theme.titleMedium
                    fontWeight: Font.Bold
                    Layout.fillWidth: true
                    onRenamed: name => editor.model.renameDance(card.slotId, name)
                }
                AppIconButton {
                    glyph: "\ue5cd"
                    tooltip: "Remove dance"
                    onClicked: editor.model.removeDance(card.slotId)
                }
            }
            AppText {
                objectName: "danceWarning"
                visible: !card.playable
                text: "No playable songs in this source — the social can't start until this dance has music."
                font.pixelSize: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                AppEditableChip {
                    objectName: "sourceChip"
                    maximumWidth: parent.width
                    label: card.sourceText
                    iconText: card.sourceIcon
                    customized: true
                    tooltip: "Where this dance's songs come from — tap to change"
                    onClicked: editor.viewModels.pickDanceSource(editor, editor.model, card.slotId)
                }
                AppEditableChip {
                    objectName: "weightChip"
                    label: card.weightText
                    iconText: "\ue040"
                    customized: card.weightCustomised
                    tooltip: "How many times this dance plays in each rotation of all dances — tap to cycle ×1 / ×2 / ×3"
                    onClicked: editor.model.cycleWeight(card.slotId)
                }
                AppEditableChip {
                    objectName: "bpmChip"
                    label: card.bpmText
                    iconText: "\ue9e4"
                    customized: card.bpmCustomised
                    tooltip: "Target tempo — songs are speed-nudged toward this BPM"
                    onClicked: editor.openDialog("dance-bpm", card.slotId)
                }
                AppEditableChip {
                    objectName: "lengthChip"
                    label: card.lengthText
                    iconText: "\ue425"
                    customized: card.lengthCustomised
                    tooltip: "How long this dance's songs play before fading"
                    onClicked: editor.openDialog("dance-cap", card.slotId)
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: editor.model !== null
        sourceComponent: ColumnLayout {
            spacing: 0
            GridLayout {
                id: header
                readonly property bool sideBySide: width >= 720
                Layout.fillWidth: true
                Layout.margins: 16
                columns: sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    InlineRenameTitle {
                        objectName: "socialTitle"
                        text: editor.model.name
                        renamable: true
                        pixelSize: Theme.titleLarge
                        fontWeight: Font.Bold
                        Layout.fillWidth: true
                        onRenamed: name => editor.model.rename(name)
                        onDrafted: typed => editor.model.typeTitle(typed)
                    }
                    AppText {
                        objectName: "socialSummary"
                        text: editor.model.summary
                        color: Theme.onSurfaceVariant
                    }
                }
                Flow {
                    spacing: 8
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    Layout.preferredWidth: capPill.implicitWidth + action.implicitWidth + spacing
                    AppEditableChip {
                        id: capPill
                        objectName: "socialCapPill"
                        label: editor.model.capPillText
                        iconText: "\ue425"
                        customized: editor.model.capCustomised
                        tooltip: "How long each song plays before fading into the next dance"
                        onClicked: editor.openDialog("social-cap", "")
                    }
                    AppButton {
                        id: action
                        objectName: editor.model.active ? "stopSocial" : "startSocial"
                        kind: editor.model.active ? "tonal" : "filled"
                        iconGlyph: editor.model.active ? "\ue047" : "\ue037"
                        text: editor.model.active ? "Stop social" : "Start in this room"
                        enabled: editor.model.active || editor.model.canStart
                        onClicked: editor.model.active ? editor.model.stop() : editor.model.start()
                    }
                }
            }
            RowLayout {
                visible: editor.model.note !== ""
                spacing: 8
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 8
                AppText {
                    objectName: "socialNote"
                    text: editor.model.note
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "stopRunningSocial"
                    visible: editor.model.otherRunning
                    kind: "outlined"
                    iconGlyph: "\ue047"
                    text: "Stop it"
                    onClicked: editor.model.stopRunning()
                }
            }
            Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                AppEmptyState {
                    objectName: "noDances"
                    anchors.fill: parent
                    visible: editor.model.danceCount === 0
                    iconText: "\ue030"
                    title: "No dances yet"
                    message: "Add the dances this social rotates through — each one draws random songs from its folder, never repeating a song while unplayed ones remain."
                    AppButton {
                        kind: "tonal"
                        iconGlyph: "\ue145"
                        text: "Add dance"
                        enabled: !editor.model.busy
                        onClicked: editor.addDance()
                    }
                }
                AppListView {
                    id: danceList
                    objectName: "danceList"
                    anchors.fill: parent
                    visible: editor.model.danceCount > 0
                    clip: true
                    spacing: 8
                    topMargin: 12
                    bottomMargin: 12
                    leftMargin: 16
                    rightMargin: 16
                    model: editor.model.dances
                    delegate: DanceCard { width: danceList.width - 32 }
                    FocusInView { flickable: danceList }
                    // The dances in their order, then "Add dance".
                    KeyboardList { view: danceList; idRole: "slotId"; tabByRows: true }
                    footer: Item {
                        width: danceList.width - 32
                        implicitHeight: 56
                        AppButton {
                            objectName: "addDance"
                            anchors.bottom: parent.bottom
                            kind: "outlined"
                            iconGlyph: "\ue145"
                            text: "Add dance"
                            enabled: !editor.model.busy
                            onClicked: editor.addDance()
                        }
                    }
                }
            }
        }
    }
}
