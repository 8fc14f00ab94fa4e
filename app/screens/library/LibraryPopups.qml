import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library
import Korvanta.Playlists

// The library's dialogs and menus, by kind. The window's dialog host makes
// each one from here, in this catalogue's context and not in the one of
// the screen that asked, and hands it its model: a dialog's model answers
// the flow that asked and closes it; a menu's model is the screen's
// controller.
QtObject {
    component LibraryDialog: AppDialog {
        id: dialog
        modal: true
        width: Math.min(400, (Overlay.overlay ? Overlay.overlay.width : 448) - 48)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        // The field that takes the keyboard as the dialog opens (the kit
        // decides when), so what is typed at once goes in.
        property Item keyboardField: null
        onOpened: WindowDialogs.giveKeyboardAsItOpens(keyboardField)
    }


    property Component confirm: Component {
        LibraryDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryConfirmModel model
            objectName: "libraryConfirmDialog"
            title: (d.model ? d.model.title : "")
            Connections { target: d.model; function onFinished() { d.close() } }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: (d.model ? d.model.message : "")
                color: Theme.onSurfaceVariant
            }
            buttons: [
                AppButton { objectName: "confirmCancel"; text: "Cancel"; onClicked: d.close() },
                AppButton {
                    objectName: "confirmYes"
                    text: (d.model ? d.model.confirmLabel : "")
                    kind: (d.model ? d.model.destructive : false) ? "filled" : "tonal"
                    destructive: (d.model ? d.model.destructive : false)
                    onClicked: d.model.confirm()
                }
            ]
        }
    }

    property Component prompt: Component {
        PromptTextDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryPromptModel model
            objectName: "libraryPromptDialog"
            parent: Overlay.overlay
            title: (d.model ? d.model.title : "")
            hint: (d.model ? d.model.hint : "")
            initial: (d.model ? d.model.initial : "")
            submitLabel: (d.model ? d.model.submitLabel : "")
            onFinished: result => {
                if (result !== null && d.model)
                    d.model.submit(result)
            }
        }
    }

    property Component correctBpm: Component {
        LibraryDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryCorrectBpmModel model
            objectName: "correctBpmDialog"
            keyboardField: bpmField
            title: (d.model ? d.model.title : "")
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.explanation : "")
                    color: Theme.onSurfaceVariant
                }
                AppTextField {
                    id: bpmField
                    objectName: "bpmField"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    placeholderText: "BPM"
                    font.family: "JetBrainsMono"
                    font.pixelSize: Theme.titleLarge
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: (d.model ? d.model.text : "")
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
                        AppText { objectName: "tapPadText"; text: d.model ? d.model.padText : "" }
                    }
                    MouseArea {
                        id: tapArea
                        anchors.fill: parent
                        onPressed: d.model.tap()
                    }
                }
            }
            buttons: [
                AppButton {
                    objectName: "useDetected"
                    visible: (d.model ? d.model.offersUseDetected : false)
                    text: "Use detected"
                    onClicked: d.model.useDetected()
                },
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton {
                    objectName: "bpmSave"
                    kind: "filled"
                    text: "Save"
                    enabled: (d.model ? d.model.canSave : false)
                    onClicked: d.model.save()
                }
            ]
        }
    }

    property Component targetBpm: Component {
        LibraryDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryTargetBpmModel model
            objectName: "targetBpmDialog"
            title: (d.model ? d.model.title : "")
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.explanation : "")
                    color: Theme.onSurfaceVariant
                }
                AppText {
                    objectName: "targetValue"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 20
                    text: (d.model ? d.model.valueText : "")
                    font.family: "JetBrainsMono"
                    font.pixelSize: 36
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    AppStepButton { direction: -1; tooltip: "−1"; onClicked: d.model.nudge(-1) }
                    AppSlider {
                        objectName: "targetSlider"
                        Layout.fillWidth: true
                        from: (d.model ? d.model.minimum : 0)
                        to: (d.model ? d.model.maximum : 0)
                        stepSize: 1
                        value: (d.model ? d.model.value : 0)
                        onMoved: d.model.value = value
                    }
                    AppStepButton { direction: 1; tooltip: "+1"; onClicked: d.model.nudge(1) }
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
            buttons: [
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton {
                    objectName: "targetClear"
                    visible: (d.model ? d.model.offersClear : false)
                    text: "Clear"
                    onClicked: d.model.clear()
                },
                AppButton { objectName: "targetSave"; kind: "filled"; text: "Save"; onClicked: d.model.save() }
            ]
        }
    }

    property Component erase: Component {
        LibraryDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryEraseModel model
            objectName: "eraseDialog"
            keyboardField: eraseField
            title: (d.model ? d.model.title : "")
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.message : "")
                }
                AppText {
                    Layout.topMargin: 16
                    text: "Type ERASE to confirm:"
                    color: Theme.onSurfaceVariant
                }
                AppTextField {
                    id: eraseField
                    objectName: "eraseField"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    placeholderText: "ERASE"
                    text: (d.model ? d.model.text : "")
                    onTextEdited: d.model.text = text
                }
            }
            buttons: [
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton {
                    objectName: "eraseConfirm"
                    kind: "filled"
                    destructive: (d.model ? d.model.armed : false)
                    enabled: (d.model ? d.model.armed : false)
                    text: "Delete forever"
                    onClicked: d.model.erase()
                }
            ]
        }
    }

    property Component folderShare: Component {
        LibraryDialog {
            id: d
            // Closed any other way (Esc, outside, Cancel): no answer.
            onClosed: if (d.model) d.model.dismiss()
            required property LibraryFolderShareModel model
            objectName: "folderShareDialog"
            title: (d.model ? d.model.title : "")
            Connections { target: d.model; function onFinished() { d.close() } }
            ColumnLayout {
                width: parent.width
                spacing: 0
                Item {
                    objectName: "shareLoading"
                    visible: (d.model ? d.model.state : 0) === LibraryFolderShareModel.Loading
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                }
                AppText {
                    objectName: "shareLoadError"
                    visible: (d.model ? d.model.state : 0) === LibraryFolderShareModel.Failed
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.loadError : "")
                    color: Theme.error
                }
                AppSegmented {
                    objectName: "shareLevels"
                    visible: (d.model ? d.model.state : 0) === LibraryFolderShareModel.Loaded
                    Layout.fillWidth: true
                    enabled: !(d.model ? d.model.saving : 0)
                    showsCheck: false
                    model: ["Off", "Read", "Read + Write"]
                    currentIndex: (d.model ? d.model.level : 0)
                    onActivated: index => d.model.choose(index)
                }
                AppText {
                    objectName: "shareHint"
                    visible: (d.model ? d.model.state : 0) === LibraryFolderShareModel.Loaded && (d.model ? d.model.hint : "") !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.hint : "")
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                AppText {
                    objectName: "shareSaveError"
                    visible: (d.model ? d.model.saveError : "") !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    wrapMode: Text.Wrap
                    text: (d.model ? d.model.saveError : "")
                    color: Theme.error
                }
            }
            buttons: [
                AppButton { objectName: "shareCancel"; text: "Cancel"; onClicked: d.close() },
                AppButton {
                    objectName: "shareSave"
                    kind: "filled"
                    text: "Save"
                    enabled: (d.model ? d.model.canSave : false)
                    onClicked: d.model.save()
                }
            ]
        }
    }

    // An import's questions and the tree of "Move to…" for a copy: the
    // sheets close themselves once answered; any other close answers nothing.
    property Component importTarget: Component {
        ImportTargetSheet { onClosed: if (model) model.dismiss() }
    }
    property Component importFolder: Component {
        ImportFolderSheet { onClosed: if (model) model.dismiss() }
    }
    property Component spotifyMode: Component {
        SpotifyImportModeDialog { onClosed: if (model) model.dismiss() }
    }
    property Component folderTree: Component {
        FolderTreePickerDialog { onClosed: if (model) model.dismiss() }
    }

    // The playlists' own picker over the whole window.
    property Component addToPlaylist: Component {
        AppPopup {
            id: p
            required property LibraryAddToPlaylistModel model
            required property PlaylistViewModels playlistViews
            required property PlaylistDialogs playlistDialogs
            required property string trackId
            required property string trackTitle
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
            onClosed: if (p.model) p.model.dismiss()
            Connections { target: p.model; function onFinished() { p.close() } }
            contentItem: AddToPlaylistPicker {
                viewModels: p.playlistViews
                dialogs: p.playlistDialogs
                trackId: p.trackId
                trackTitle: p.trackTitle
                onClosed: p.close()
            }
        }
    }

    // A track's or a folder's menu: the entries its controller prepared,
    // under the button that asked, its right edge on the button's.
    property Component itemMenu: Component {
        AppMenu {
            id: menu
            required property LibraryScreenController model
            required property point anchorPoint
            objectName: "libraryItemMenu"
            x: anchorPoint.x - width
            y: anchorPoint.y
            Instantiator {
                model: menu.model ? menu.model.menu : null
                delegate: AppMenuItem {
                    objectName: "menuEntry-" + model.value
                    text: model.text
                    destructive: model.destructive
                    onTriggered: menu.model.chooseMenuEntry(model.value)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    // The toolbar's menu: the actions the toolbar did not make buttons of,
    // the destructive ones in the error colour below a divider.
    property Component toolbarMenu: Component {
        AppMenu {
            id: menu
            required property LibraryScreenController model
            required property point anchorPoint
            objectName: "libraryToolbarMenu"
            x: anchorPoint.x - width
            y: anchorPoint.y
            Instantiator {
                model: menu.model ? menu.model.toolbar : null
                delegate: LibraryToolbarMenuItem {
                    onChosen: actionId => menu.model.runToolbarAction(actionId)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    // An Apple Music playlist's long-press menu: hide it to the end of the
    // list, or show it again. Its model is the screen's playlist panes.
    property Component hideMenu: Component {
        AppMenu {
            id: menu
            required property LibraryPlaylistPanes model
            required property point anchorPoint
            required property string rowId
            required property string rowText
            required property bool rowHidden
            objectName: "hideMenuPopup"
            x: anchorPoint.x - width / 2
            y: anchorPoint.y
            AppMenuItem {
                objectName: "hideMenuEntry"
                text: menu.rowText
                iconGlyph: menu.rowHidden ? "\ue8f4" : "\ue8f5"
                height: 48
                onTriggered: menu.model.toggleHidden(menu.rowId)
            }
        }
    }

    // A saved playlist's menu, under its row's button: rename or delete it
    // through the playlists' own dialogs. Its model is the screen's playlist
    // panes.
    property Component playlistMenu: Component {
        AppMenu {
            id: menu
            required property LibraryPlaylistPanes model
            required property point anchorPoint
            required property string rowId
            required property string rowTitle
            objectName: "libraryPlaylistMenu"
            x: anchorPoint.x
            y: anchorPoint.y
            AppMenuItem {
                objectName: "playlistMenu-rename"
                text: "Rename…"
                height: 48
                onTriggered: menu.model.playlistViews.askRename(menu.rowId, menu.rowTitle, menu)
            }
            AppMenuItem {
                objectName: "playlistMenu-delete"
                text: "Delete…"
                height: 48
                destructive: true
                onTriggered: menu.model.playlistViews.openDialog("delete-playlist", menu,
                                                                 { playlistId: menu.rowId, playlistName: menu.rowTitle })
            }
        }
    }
}
