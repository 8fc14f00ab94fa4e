import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One round: its name, slots, default pills, and playing it in the room.
// With the wide flag and 900 px, an inspector panel holds the totals, the
// defaults and the buttons.
Item {
    id: editor
    objectName: "roundEditor"

    required property PracticeViewModels viewModels
    required property string roundId
    required property bool wide
    // Made with the editor, which owns it.
    readonly property RoundEditorModel model: viewModels.roundEditor(roundId, editor)
    readonly property bool inspector: wide && width >= 900

    // The dialogs open through the window's dialog host and outlive this
    // editor: a resize or a reconnect that rebuilds it loses no edit.
    function openFade() { editor.viewModels.openDialog("round-fade", editor, { roundId: editor.roundId }) }
    function openBreak() { editor.viewModels.openDialog("round-break", editor, { roundId: editor.roundId }) }
    function addSlot() { editor.viewModels.pickSlotSource(editor, editor.model) }


    Connections {
        target: editor.model
        function onNotConfigured(lines) {
            editor.viewModels.openDialog("practice-notice", editor, {
                lines: lines,
                title: "Round isn't configured properly",
                intro: "Every dance needs a playable song before you can start the round. Fix these and try again:"
            })
        }
    }

    component Pills: Flow {
        spacing: 8
        AppEditableChip {
            objectName: "roundBreakPill"
            label: editor.model.breakPillText
            iconText: editor.model.breakPillIcon
            customized: editor.model.breakPillCustomised
            onClicked: editor.openBreak()
        }
        AppEditableChip {
            objectName: "roundFadePill"
            label: editor.model.fadePillText
            iconText: "\ue3e9"
            customized: editor.model.fadePillCustomised
            onClicked: editor.openFade()
        }
    }
    component PlayButton: AppButton {
        objectName: "playRound"
        kind: "filled"
        iconGlyph: "\ue037"
        text: "Play in this room"
        enabled: editor.model.canPlay
        onClicked: editor.model.play()
    }
    component JoinLine: AppText {
        objectName: "joinLine"
        text: "Join a room to play this round."
        color: Theme.onSurfaceVariant
        visible: !editor.model.inRoom
    }

    Loader {
        anchors.fill: parent
        active: editor.model !== null
        sourceComponent: ColumnLayout {
            spacing: 0

            GridLayout {
                id: header
                objectName: "roundHeader"
                readonly property bool sideBySide: width >= 720
                Layout.fillWidth: true
                Layout.margins: 16
                columns: sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    InlineRenameTitle {
                        objectName: "roundTitle"
                        text: editor.model.name
                        renamable: true
                        pixelSize: Theme.titleLarge
                        fontWeight: Font.Bold
                        Layout.fillWidth: true
                        onRenamed: name => editor.model.rename(name)
                        onDrafted: typed => editor.model.typeTitle(typed)
                    }
                    AppText {
                        objectName: "roundSummary"
                        text: editor.model.summary
                        color: Theme.onSurfaceVariant
                    }
                }
                // Wraps under the title when narrow; beside it, one line.
                Flow {
                    objectName: "headerControls"
                    visible: !editor.inspector
                    spacing: 8
                    Layout.fillWidth: !header.sideBySide
                    Layout.preferredWidth: header.sideBySide
                        ? headerBreak.implicitWidth + headerFade.implicitWidth + headerPlay.implicitWidth + 2 * spacing
                        : -1
                    Layout.alignment: header.sideBySide ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
                    AppEditableChip {
                        id: headerBreak
                        objectName: "roundBreakPill"
                        label: editor.model.breakPillText
                        iconText: editor.model.breakPillIcon
                        customized: editor.model.breakPillCustomised
                        onClicked: editor.openBreak()
                    }
                    AppEditableChip {
                        id: headerFade
                        objectName: "roundFadePill"
                        label: editor.model.fadePillText
                        iconText: "\ue3e9"
                        customized: editor.model.fadePillCustomised
                        onClicked: editor.openFade()
                    }
                    PlayButton { id: headerPlay; objectName: "playRound" }
                }
            }
            JoinLine {
                visible: !editor.model.inRoom && !editor.inspector
                Layout.leftMargin: 16
                Layout.bottomMargin: 8
            }
            Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.maximumWidth: editor.inspector ? 760 : -1
                    Layout.alignment: Qt.AlignTop | Qt.AlignLeft

                    AppEmptyState {
                        objectName: "noSlots"
                        anchors.fill: parent
                        visible: editor.model.slotCount === 0
                        iconText: "\ue896"
                        title: "No slots yet"
                        message: "Slots are the steps in your round — each one plays a song for a set length. Add your first slot and pick a folder or a specific track."
                        AppButton {
                            kind: "filled"
                            iconGlyph: "\ue145"
                            text: "Add slot"
                            enabled: !editor.model.busy
                            onClicked: editor.addSlot()
                        }
                    }
                    AppListView {
                        id: slotList
                        objectName: "slotList"
                        anchors.fill: parent
                        visible: editor.model.slotCount > 0
                        clip: true
                        spacing: 8
                        topMargin: 12
                        bottomMargin: 12
                        leftMargin: 16
                        rightMargin: 16
                        model: editor.model.slots
                        // A round opens at its first slot however its slots and
                        // its size arrive (a preset's slots come one push at a
                        // time, sometimes before the list is laid out), until
                        // the user scrolls it.
                        property bool userScrolled: false
                        onMovementStarted: userScrolled = true
                        function toFirstSlot() {
                            if (!userScrolled) contentY = originY - topMargin
                        }
                        onContentHeightChanged: toFirstSlot()
                        onHeightChanged: toFirstSlot()
                        FocusInView {
                            flickable: slotList
                            onScrolled: slotList.userScrolled = true
                        }
                        // Tab walks the slots in their order and reaches "Add
                        // slot" after them, whatever order the view made its
                        // cards and its footer in.
                        KeyboardList { view: slotList; idRole: "index"; tabByRows: true }
                        delegate: SlotCard {
                            width: slotList.width - 32
                            viewModels: editor.viewModels
                        }
                        footer: Item {
                            width: slotList.width - 32
                            implicitHeight: 56
                            AppButton {
                                objectName: "addSlot"
                                anchors.bottom: parent.bottom
                                kind: "outlined"
                                iconGlyph: "\ue145"
                                text: "Add slot"
                                enabled: !editor.model.busy
                                onClicked: editor.addSlot()
                            }
                        }
                    }
                }

                Hairline {
                    visible: editor.inspector
                    Layout.fillHeight: true
                    implicitWidth: 1
                    color: Theme.outlineVariant
                }
                Rectangle {
                    objectName: "inspector"
                    visible: editor.inspector
                    Layout.preferredWidth: 300
                    Layout.fillHeight: true
                    color: Theme.surfaceContainerLowest
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 10
                        AppText {
                            text: "ROUND SETUP"
                            font.pixelSize: Theme.labelSmall
                            font.weight: Font.Bold
                            font.letterSpacing: 1.2
                            color: Theme.onSurfaceVariant
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            AppText { text: "Slots"; Layout.fillWidth: true; color: Theme.onSurfaceVariant }
                            AppText { text: editor.model.slotCount; font.weight: Font.Bold }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            AppText { text: "Total time"; Layout.fillWidth: true; color: Theme.onSurfaceVariant }
                            AppText {
                                objectName: "totalTime"
                                text: editor.model.totalText
                                font.weight: Font.Bold
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.4)
                        }
                        AppText { text: "Defaults"; font.weight: Font.DemiBold }
                        Pills { Layout.fillWidth: true }
                        Item { Layout.fillHeight: true }
                        AppButton {
                            kind: "outlined"
                            iconGlyph: "\ue145"
                            text: "Add slot"
                            enabled: !editor.model.busy
                            Layout.fillWidth: true
                            onClicked: editor.addSlot()
                        }
                        PlayButton { objectName: "inspectorPlayRound"; Layout.fillWidth: true }
                        JoinLine { Layout.fillWidth: true; wrapMode: Text.WordWrap }
                    }
                }
            }
        }
    }
}
