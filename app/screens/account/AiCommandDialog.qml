import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// "AI command": hold to talk or type, then send; a plan that is a direct
// playback command can be run from here. Its model closes it after a plan
// ran.
AppDialog {
    id: dialog
    required property AiCommandViewModel vm
    required property real dialogWidth
    modal: true
    title: "AI command"
    width: dialogWidth
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // What is typed as it opens is the command: the field takes the keyboard,
    // so no keystroke goes elsewhere (a space would start or stop the music).
    onOpened: transcript.forceActiveFocus()
    contentItem: ScrollView {
        implicitHeight: Math.min(column.implicitHeight, 520)
        contentWidth: availableWidth
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            AppText {
                objectName: "transcriptLabel"
                text: "Transcript"
                font.pixelSize: Theme.labelMedium
                color: Theme.onSurfaceVariant
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: -8
                spacing: 12
                Icon {
                    objectName: "transcriptSparkle"
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 12
                    glyph: "\ue65f" // auto_awesome
                    size: 20
                    color: Theme.accent
                }
                TextArea {
                    id: transcript
                    objectName: "transcriptField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 72
                    placeholderText: "Play a rumba"
                    placeholderTextColor: Theme.placeholder
                    text: dialog.vm.transcript
                    onTextChanged: dialog.vm.transcript = text
                    wrapMode: TextEdit.Wrap
                    Keys.onReturnPressed: dialog.vm.submit()
                    Keys.onEnterPressed: dialog.vm.submit()
                    // Tab walks on to the dialog's buttons, as everywhere else; a
                    // spoken or typed command has no use for a tab character.
                    Keys.onTabPressed: (event) => {
                        event.accepted = true
                        nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    }
                    Keys.onBacktabPressed: (event) => {
                        event.accepted = true
                        nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }
            }
            AppButton {
                id: hold
                objectName: "holdToTalk"
                Layout.alignment: Qt.AlignLeft
                kind: "filled"
                iconGlyph: dialog.vm.recording ? "\ue029" : "\ue02a" // mic, mic outline
                enabled: dialog.vm.holdEnabled
                text: dialog.vm.holdLabel
                Accessible.name: dialog.vm.holdAccessibleLabel
                Accessible.onPressAction: dialog.vm.activateHold()
                // The button takes no taps itself: the watcher sees every pointer.
                MouseArea {
                    anchors.fill: parent
                    enabled: dialog.vm.holdEnabled || dialog.vm.recording
                    onPressed: dialog.vm.pressHold()
                    onReleased: dialog.vm.releaseHold()
                    onCanceled: dialog.vm.cancelHold()
                }
            }
            AppText { visible: text.length > 0; text: dialog.vm.statusText; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
            AppText { visible: text.length > 0; Layout.fillWidth: true; wrapMode: Text.Wrap; text: dialog.vm.errorText; color: Theme.error }
            Rectangle {
                objectName: "planCard"
                visible: dialog.vm.hasResponse
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 24
                radius: 12
                color: Qt.rgba(Theme.surfaceContainerHigh.r, Theme.surfaceContainerHigh.g, Theme.surfaceContainerHigh.b, 0.55)
                border.color: Theme.outlineVariant
                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 6
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: dialog.vm.planChips
                            Rectangle {
                                required property string modelData
                                implicitWidth: chip.implicitWidth + 14; implicitHeight: 24; radius: 8
                                color: "transparent"; border.color: Theme.outline
                                AppText { id: chip; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: Theme.labelSmall }
                            }
                        }
                    }
                    AppText { Layout.fillWidth: true; text: dialog.vm.planGoal; font.bold: true; wrapMode: Text.Wrap }
                    AppText { visible: text.length > 0; Layout.fillWidth: true; text: dialog.vm.planReply; wrapMode: Text.Wrap }
                    PlanLine { label: "Action"; value: dialog.vm.planAction }
                    PlanLine { visible: dialog.vm.planParameters.length > 0; label: "Parameters"; value: dialog.vm.planParameters }
                    PlanLine { visible: dialog.vm.planTools.length > 0; label: "Tools"; value: dialog.vm.planTools }
                }
            }
        }
    }
    buttons: [
        AppButton { objectName: "aiClose"; text: "Close"; enabled: dialog.vm.closeEnabled; onClicked: dialog.close() },
        AppButton {
            objectName: "runPlanButton"
            visible: dialog.vm.canRunPlan
            kind: "filled"
            iconGlyph: "\ue037" // play
            text: dialog.vm.runLabel
            enabled: dialog.vm.runEnabled
            onClicked: dialog.vm.runPlan()
        },
        AppButton {
            objectName: "sendButton"
            kind: "filled"
            iconGlyph: "\ue163" // send
            text: dialog.vm.sendLabel
            enabled: dialog.vm.sendEnabled
            onClicked: dialog.vm.submit()
        }
    ]

    component PlanLine: ColumnLayout {
        property string label
        property string value
        Layout.fillWidth: true
        spacing: 0
        AppText { text: label; font.pixelSize: Theme.labelSmall; font.bold: true; color: Theme.onSurfaceVariant }
        TextEdit { Layout.fillWidth: true; readOnly: true; selectByMouse: true; text: value; font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurface; wrapMode: TextEdit.Wrap }
    }
}
