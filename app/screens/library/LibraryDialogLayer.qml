import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library
import Korvanta.Playlists

// Shows each dialog the library screen opens on its host, newest on top.
// A dialog closes once its model is answered; any other close (Cancel, Esc,
// the scrim) answers nothing.
Item {
    id: layer

    // None: the screen's dialogs are answered elsewhere.
    required property LibraryDialogHost host
    // The one width every dialog takes, from the window's.
    readonly property real dialogWidth: Math.min(400, (Overlay.overlay ? Overlay.overlay.width : 400) - 48)
    property var shown: []

    Connections {
        target: layer.host
        function onDialogChanged() { layer.showNewest() }
    }

    function showNewest() {
        const model = layer.host ? layer.host.dialog : null
        if (!model || shown.indexOf(model) >= 0) return
        const component = ({ confirm: confirmDialog, prompt: promptDialog, correctBpm: correctBpmDialog,
                             targetBpm: targetBpmDialog, erase: eraseDialog,
                             importTarget: importTargetSheet, importFolder: importFolderSheet,
                             spotifyMode: spotifyModeDialog, folderTree: folderTreeDialog,
                             folderShare: folderShareDialog, addToPlaylist: playlistPicker })[model.kind]
        if (!component) return
        if (model.kind === "addToPlaylist" && !layer.playlistDialogs)
            layer.playlistDialogs = model.playlistViews.dialogs(layer)
        const view = component.createObject(layer, { model: model })
        if (!view) return
        shown = shown.concat([model])
        layer.host.adopt(model, view)
        view.closed.connect(() => {
            // Closed by the layer's own teardown: the model goes with the view.
            if (!layer)
                return
            layer.shown = layer.shown.filter(m => m !== model)
            model.dismiss()
            view.destroy()
        })
        view.open()
    }

    // The playlist picker's requests outlive the picker: a song added just
    // before it closes still reports how that went while the screen stays.
    property PlaylistDialogs playlistDialogs: null

    // An import's questions.
    Component { id: importTargetSheet; ImportTargetSheet {} }
    Component { id: importFolderSheet; ImportFolderSheet {} }
    Component { id: spotifyModeDialog; SpotifyImportModeDialog {} }
    Component { id: folderTreeDialog; FolderTreePickerDialog {} }

    component LibraryDialog: AppDialog {
        id: dialog
        modal: true
        anchors.centerIn: Overlay.overlay
        width: layer.dialogWidth
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    }

    Component {
        id: confirmDialog
        LibraryDialog {
            id: d
            required property LibraryConfirmModel model
            objectName: "libraryConfirmDialog"
            title: d.model.title
            Connections { target: d.model; function onFinished() { d.close() } }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: d.model.message
                color: Theme.onSurfaceVariant
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { objectName: "confirmCancel"; text: "Cancel"; onClicked: d.close() }
                AppButton {
                    objectName: "confirmYes"
                    text: d.model.confirmLabel
                    kind: d.model.destructive ? "filled" : "tonal"
                    destructive: d.model.destructive
                    onClicked: d.model.confirm()
                }
            }
        }
    }

    Component {
        id: promptDialog
        PromptTextDialog {
            id: d
            required property LibraryPromptModel model
            objectName: "libraryPromptDialog"
            parent: Overlay.overlay
            title: d.model.title
            hint: d.model.hint
            initial: d.model.initial
            submitLabel: d.model.submitLabel
            onFinished: result => {
                if (result !== null)
                    d.model.submit(result)
            }
        }
    }

    Component {
        id: correctBpmDialog
        LibraryDialog {
            id: d
            required property LibraryCorrectBpmModel model
            objectName: "correctBpmDialog"
            title: d.model.title
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: d.model.explanation
                    color: Theme.onSurfaceVariant
                }
                TextField {
                    objectName: "bpmField"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    placeholderText: "BPM"
                    font.family: "JetBrainsMono"
                    font.pixelSize: Theme.titleLarge
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: d.model.text
                    onTextEdited: d.model.text = text
                    onAccepted: d.model.save()
                }
                AppText {
                    text: "30–300"
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                Rectangle {
                    objectName: "tapPad"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    Layout.preferredHeight: 64
                    radius: 8
                    color: tapArea.pressed ? Theme.surfaceContainerHighest : Theme.surfaceContainer
                    border.width: 1
                    border.color: Theme.outlineVariant
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: 8
                        Icon { glyph: "\ue913"; size: 22; color: Theme.onSurfaceVariant }
                        AppText { objectName: "tapPadText"; text: d.model.padText }
                    }
                    MouseArea {
                        id: tapArea
                        anchors.fill: parent
                        onPressed: d.model.tap()
                    }
                }
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton {
                    objectName: "useDetected"
                    visible: d.model.offersUseDetected
                    text: "Use detected"
                    onClicked: d.model.useDetected()
                }
                AppButton { text: "Cancel"; onClicked: d.close() }
                AppButton {
                    objectName: "bpmSave"
                    kind: "filled"
                    text: "Save"
                    enabled: d.model.canSave
                    onClicked: d.model.save()
                }
            }
        }
    }

    Component {
        id: targetBpmDialog
        LibraryDialog {
            id: d
            required property LibraryTargetBpmModel model
            objectName: "targetBpmDialog"
            title: d.model.title
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: d.model.explanation
                    color: Theme.onSurfaceVariant
                }
                AppText {
                    objectName: "targetValue"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 20
                    text: d.model.valueText
                    font.family: "JetBrainsMono"
                    font.pixelSize: 36
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    AppIconButton { glyph: "\ue15b"; tooltip: "−1"; onClicked: d.model.nudge(-1) }
                    Slider {
                        objectName: "targetSlider"
                        Layout.fillWidth: true
                        from: d.model.minimum
                        to: d.model.maximum
                        stepSize: 1
                        value: d.model.value
                        onMoved: d.model.value = value
                    }
                    AppIconButton { glyph: "\ue145"; tooltip: "+1"; onClicked: d.model.nudge(1) }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 48
                    Layout.rightMargin: 48
                    AppText { text: "60"; font.family: "JetBrainsMono"; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    Item { Layout.fillWidth: true }
                    AppText { text: "220"; font.family: "JetBrainsMono"; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                }
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { text: "Cancel"; onClicked: d.close() }
                AppButton {
                    objectName: "targetClear"
                    visible: d.model.offersClear
                    text: "Clear"
                    onClicked: d.model.clear()
                }
                AppButton { objectName: "targetSave"; kind: "filled"; text: "Save"; onClicked: d.model.save() }
            }
        }
    }

    Component {
        id: eraseDialog
        LibraryDialog {
            id: d
            required property LibraryEraseModel model
            objectName: "eraseDialog"
            title: d.model.title
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: d.model.message
                }
                AppText {
                    Layout.topMargin: 16
                    text: "Type ERASE to confirm:"
                    color: Theme.onSurfaceVariant
                }
                TextField {
                    objectName: "eraseField"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    placeholderText: "ERASE"
                    text: d.model.text
                    onTextEdited: d.model.text = text
                }
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { text: "Cancel"; onClicked: d.close() }
                AppButton {
                    objectName: "eraseConfirm"
                    kind: "filled"
                    destructive: d.model.armed
                    enabled: d.model.armed
                    text: "Delete forever"
                    onClicked: d.model.erase()
                }
            }
        }
    }

    Component {
        id: folderShareDialog
        LibraryDialog {
            id: d
            required property LibraryFolderShareModel model
            objectName: "folderShareDialog"
            title: d.model.title
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                Item {
                    objectName: "shareLoading"
                    visible: d.model.state === LibraryFolderShareModel.Loading
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                }
                AppText {
                    objectName: "shareLoadError"
                    visible: d.model.state === LibraryFolderShareModel.Failed
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: d.model.loadError
                    color: Theme.error
                }
                AppSegmented {
                    objectName: "shareLevels"
                    visible: d.model.state === LibraryFolderShareModel.Loaded
                    Layout.fillWidth: true
                    enabled: !d.model.saving
                    showsCheck: false
                    model: ["Off", "Read", "Read + Write"]
                    currentIndex: d.model.level
                    onActivated: index => d.model.choose(index)
                }
                AppText {
                    objectName: "shareHint"
                    visible: d.model.state === LibraryFolderShareModel.Loaded && d.model.hint !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    wrapMode: Text.Wrap
                    text: d.model.hint
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                AppText {
                    objectName: "shareSaveError"
                    visible: d.model.saveError !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    wrapMode: Text.Wrap
                    text: d.model.saveError
                    color: Theme.error
                }
            }
            footer: DialogButtonBox {
                background: Item {}
                AppButton { objectName: "shareCancel"; text: "Cancel"; onClicked: d.close() }
                AppButton {
                    objectName: "shareSave"
                    kind: "filled"
                    text: "Save"
                    enabled: d.model.canSave
                    onClicked: d.model.save()
                }
            }
        }
    }

    // The playlists' own picker over the whole window.
    Component {
        id: playlistPicker
        AppPopup {
            id: p
            required property LibraryAddToPlaylistModel model
            // Read here: inside the picker, an Item, `layer` names its own
            // layer property.
            readonly property PlaylistDialogs dialogs: layer.playlistDialogs
            objectName: "addToPlaylistHost"
            modal: true
            // The keys go to the picker, never to the library behind it.
            focus: true
            x: 0
            y: 0
            width: Overlay.overlay ? Overlay.overlay.width : 0
            height: Overlay.overlay ? Overlay.overlay.height : 0
            padding: 0
            closePolicy: Popup.CloseOnEscape
            contentItem: AddToPlaylistPicker {
                viewModels: p.model.playlistViews
                dialogs: p.dialogs
                trackId: p.model.trackId
                trackTitle: p.model.trackTitle
                onClosed: p.close()
            }
        }
    }
}
