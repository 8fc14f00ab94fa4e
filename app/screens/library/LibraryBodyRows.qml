import QtQuick
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Korvanta.Ui
import Korvanta.Library

// The library body's rows, a delegate for each kind: the list reuses a row
// only for another row of its kind, so a search or a scroll rebinds a row's
// few parts instead of building another kind's.
DelegateChooser {
    id: rows

    required property LibraryScreenController controller
    property string httpBase: ""

    // A row's actions button was pressed, after the controller prepared the
    // menu. `button`: the menu button that asked, for the menu to open under it.
    signal menuRequested(Item button)
    // An in-library drag of a row's or a tile's item, at scene points.
    signal dragStarted(bool folder, string id, string title, point scenePos)
    signal dragMoved(point scenePos)
    signal dragReleased(point scenePos)

    role: "kind"

    // A folder's and a track's row are one delegate, as are a line of
    // folders and one of tracks: each pair differs only in a few parts.
    readonly property Component itemRow: LibraryItemRow {
        controller: rows.controller
        httpBase: rows.httpBase
        onMenuRequested: button => rows.menuRequested(button)
        onDragStarted: (folder, id, title, scenePos) => rows.dragStarted(folder, id, title, scenePos)
        onDragMoved: scenePos => rows.dragMoved(scenePos)
        onDragReleased: scenePos => rows.dragReleased(scenePos)
    }
    readonly property Component tileLine: LibraryTileLine {
        controller: rows.controller
        httpBase: rows.httpBase
        onMenuRequested: button => rows.menuRequested(button)
        onDragStarted: (folder, id, title, scenePos) => rows.dragStarted(folder, id, title, scenePos)
        onDragMoved: scenePos => rows.dragMoved(scenePos)
        onDragReleased: scenePos => rows.dragReleased(scenePos)
    }
    readonly property Component searchHit: LibrarySearchHit { controller: rows.controller }

    DelegateChoice { roleValue: "folder"; delegate: rows.itemRow }
    DelegateChoice { roleValue: "track"; delegate: rows.itemRow }
    DelegateChoice { roleValue: "folderLine"; delegate: rows.tileLine }
    DelegateChoice { roleValue: "trackLine"; delegate: rows.tileLine }
    DelegateChoice { roleValue: "searchFolder"; delegate: rows.searchHit }
    DelegateChoice { roleValue: "searchTrack"; delegate: rows.searchHit }
    DelegateChoice {
        roleValue: "quickPick"
        LibraryQuickPick { controller: rows.controller }
    }

    // The error banner.
    DelegateChoice {
        roleValue: "banner"
        LibraryBodyRow {
            id: bannerRow
            required property string text
            controller: rows.controller
            implicitHeight: bannerBox.implicitHeight + 32
            Rectangle {
                id: bannerBox
                anchors.fill: parent
                anchors.margins: 16
                radius: 8
                color: Theme.errorContainer
                implicitHeight: bannerLine.implicitHeight + 8
                RowLayout {
                    id: bannerLine
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 4
                    spacing: 10
                    Icon { glyph: "\ue001"; size: 18; color: Theme.onErrorContainer }
                    AppText {
                        objectName: "bannerText"
                        text: bannerRow.text
                        color: Theme.onErrorContainer
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    AppIconButton {
                        glyph: "\ue5cd"
                        size: 18
                        color: Theme.onErrorContainer
                        tooltip: "Dismiss"
                        onClicked: bannerRow.controller.dismissError()
                    }
                }
            }
        }
    }

    // The empty state, with its ways to fill the folder.
    DelegateChoice {
        roleValue: "empty"
        LibraryBodyRow {
            id: emptyRow
            required property string text
            required property var subtitle
            required property bool uploadOffered
            required property bool importOffered
            controller: rows.controller
            implicitHeight: 280
            AppEmptyState {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 460)
                maximumWidth: 460
                iconText: "\ue030"
                titleName: "emptyTitle"
                messageName: "emptyText"
                actionsName: "emptyActions"
                title: emptyRow.text
                message: emptyRow.subtitle ?? ""
                showActions: emptyRow.uploadOffered || emptyRow.importOffered
                AppButton {
                    objectName: "emptyUploadFiles"
                    visible: emptyRow.uploadOffered
                    kind: "filled"
                    iconGlyph: "\ue9fc"
                    text: "Upload files"
                    enabled: !emptyRow.controller.busy
                    onClicked: emptyRow.controller.uploads.pickFiles()
                }
                AppButton {
                    objectName: "emptyImportUrl"
                    visible: emptyRow.importOffered
                    kind: "outlined"
                    iconGlyph: "\ue157"
                    text: "Import URL"
                    enabled: !emptyRow.controller.busy
                    onClicked: emptyRow.controller.importFlow.openImportDialog()
                }
            }
        }
    }

    // A section header.
    DelegateChoice {
        roleValue: "header"
        LibraryBodyRow {
            id: headerRow
            required property string text
            controller: rows.controller
            implicitHeight: 36
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10
                AppText {
                    text: headerRow.text.toUpperCase()
                    font.pixelSize: Theme.labelSmall
                    font.letterSpacing: 1.6
                    font.weight: Font.Bold
                    color: Theme.onSurfaceVariant
                }
                Hairline {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.outlineVariant
                    opacity: 0.5
                }
            }
        }
    }

    // Where dropped files land, or the ones still arriving.
    DelegateChoice {
        roleValue: "dropGap"
        LibraryBodyRow {
            id: gapRow
            required property var phantom
            required property var dragShift
            controller: rows.controller
            implicitHeight: dropGap.implicitHeight
            // It slides by track rows while a reorder runs, going along with them.
            transform: Translate {
                y: typeof gapRow.dragShift === "number" ? gapRow.dragShift * gapRow.controller.layout.rowHeight : 0
                Behavior on y {
                    enabled: gapRow.controller.drag.active
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }
            }
            OsDropInsertGap {
                id: dropGap
                objectName: "dropGap"
                width: parent.width
                shown: true
                items: gapRow.phantom ? gapRow.phantom.items : []
                dimmed: gapRow.phantom ? gapRow.phantom.dimmed : false
            }
        }
    }

    // The search's results: a label over each kind of hit, and what shows
    // when nothing matched.
    DelegateChoice {
        roleValue: "searchLabel"
        LibraryBodyRow {
            id: labelRow
            required property string text
            controller: rows.controller
            implicitHeight: 32
            AppText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: labelRow.text
                font.pixelSize: Theme.labelMedium
                font.weight: Font.Bold
                color: Theme.onSurfaceVariant
            }
        }
    }
    DelegateChoice {
        roleValue: "searchEmpty"
        LibraryBodyRow {
            controller: rows.controller
            implicitHeight: 200
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 420)
                spacing: 6
                Icon { Layout.alignment: Qt.AlignHCenter; glyph: "\uea76"; size: 40; color: Theme.onSurfaceVariant }
                AppText {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    text: "No matches"
                    font.pixelSize: Theme.titleMedium
                    font.weight: Font.Bold
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.onSurfaceVariant
                    text: "Try a song title, artist, folder name, source, or BPM."
                }
            }
        }
    }

    // The space at the list's end, clear of the buttons over it.
    DelegateChoice {
        roleValue: "footer"
        LibraryBodyRow { controller: rows.controller; implicitHeight: 80 }
    }
}
