import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One slot's break, fade and tempo; every change is sent as it is made, so
// "Done", the close button and a tap outside just close it.
AppDialog {
    id: dialog
    objectName: "slotSettingsDialog"

    required property PracticeViewModels viewModels
    // Made by the dialog host from the template as it stood; it outlives
    // the editor that asked, so an edit survives a resize or a reconnect.
    required property SlotSettingsModel model

    modal: true
    width: Math.min(parent ? parent.width - 32 : 480, 528)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    title: dialog.model ? dialog.model.title : ""
    subtitle: dialog.model ? dialog.model.subtitle : ""
    subtitleName: "settingsSubtitle"
    headerGlyph: "\ue429"
    showClose: true

    contentItem: Loader {
        active: dialog.model !== null
        // A short window scrolls it in the dialog's frame.
        sourceComponent: ColumnLayout {
            objectName: "settingsContent"
            implicitWidth: 480
            spacing: 12

            // Break.
            ColumnLayout {
                visible: dialog.model.showsBreak
                Layout.fillWidth: true
                spacing: 8
                SlotSlider {
                    objectName: "breakSlider"
                    model: dialog.model.breakSlider
                    glyph: "\ue034"
                    Layout.fillWidth: true
                }
                AppText {
                    text: dialog.model.breakHelp
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.bodySmall
                    Layout.fillWidth: true
                }
                AppButton {
                    visible: dialog.model.offersRoundDefault
                    kind: "text"
                    iconGlyph: "\ue8b3"
                    text: "Use round default"
                    onClicked: dialog.model.useRoundDefault()
                }
            }
            Rectangle {
                visible: dialog.model.showsBreak && dialog.model.showsFade
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.4)
            }
            // Fade.
            ColumnLayout {
                visible: dialog.model.showsFade
                Layout.fillWidth: true
                spacing: 8
                CustomToggleRow {
                    objectName: "customFadeToggle"
                    glyph: "\ue3e9"
                    label: "Custom fade for this song"
                    checked: dialog.model.customTiming
                    onToggled: value => dialog.model.setCustomTiming(value)
                    Layout.fillWidth: true
                }
                AppSegmented {
                    objectName: "fadeModeSegments"
                    visible: dialog.model.customTiming
                    model: ["Fade", "Full song"]
                    glyphs: ["\ue3e9", "\ue405"]
                    currentIndex: dialog.model.fullSong ? 1 : 0
                    onActivated: index => dialog.model.chooseFullSong(index === 1)
                    Layout.fillWidth: true
                }
                SlotSlider {
                    objectName: "playTimeSlider"
                    visible: dialog.model.customTiming && !dialog.model.fullSong
                    model: dialog.model.playTimeSlider
                    glyph: "\ue425"
                    Layout.fillWidth: true
                }
                SlotSlider {
                    objectName: "fadeSlider"
                    visible: dialog.model.customTiming && !dialog.model.fullSong
                    model: dialog.model.fadeSlider
                    glyph: "\ue3e9"
                    Layout.fillWidth: true
                }
                AppText {
                    visible: dialog.model.customTiming && dialog.model.fullSong
                    text: "This song ignores the round fade and plays until its natural end."
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                AppText {
                    objectName: "fadeFootnote"
                    text: dialog.model.fadeFootnote
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.bodySmall
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                visible: dialog.model.showsTempo && (dialog.model.showsFade || dialog.model.showsBreak)
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.4)
            }
            // Tempo.
            ColumnLayout {
                visible: dialog.model.showsTempo
                Layout.fillWidth: true
                spacing: 8
                CustomToggleRow {
                    objectName: "tempoToggle"
                    glyph: "\ue9e4"
                    label: "Target tempo for this slot"
                    checked: dialog.model.tempoOn
                    onToggled: value => dialog.model.setTempoOn(value)
                    Layout.fillWidth: true
                }
                SlotSlider {
                    objectName: "tempoSlider"
                    visible: dialog.model.tempoOn
                    model: dialog.model.tempoSlider
                    glyph: "\ue9e4"
                    Layout.fillWidth: true
                }
                AppText {
                    text: dialog.model.tempoHelp
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.bodySmall
                    Layout.fillWidth: true
                }
            }
        }
    }

    buttons: [
        AppButton {
            objectName: "doneButton"
            text: "Done"
            kind: "text"
            onClicked: dialog.close()
        }
    ]
}
