import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// The source picker sheet. Everything it lists and every rule comes from its
// model; dragging it away or tapping beside it dismisses it.
AppDrawer {
    id: sheet
    objectName: "librarySourcePicker"

    required property LibrarySourcePickerModel model

    // The share of the window the sheet takes: it opens at 70 % and its
    // handle drags it between 40 % and 95 %.
    property real heightFraction: 0.7

    edge: Qt.BottomEdge
    // However wide the window, the sheet keeps the queue sheets' readable
    // width, centred; the scrim still covers the window beside it, and a
    // press there is a press outside the sheet.
    width: parent ? Math.min(640, parent.width) : 400
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? parent.height * heightFraction : 500
    modal: true
    dim: true
    interactive: true

    onClosed: sheet.model.dismiss()

    // Enter, Return and Space act on what the keyboard is on, as a tap does.
    function pressed(event, act) {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
        act()
        event.accepted = true
    }

    Connections {
        target: sheet.model
        // The sheet may be on its way out (its window closing) as the pick ends.
        function onFinished() { if (sheet) sheet.close() }
        function onSearchCleared() { searchField.clear() }
    }

    background: Rectangle {
        objectName: "pickerSurface"
        color: Theme.surface
        radius: 12
        // Only the top corners are round.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            objectName: "pickerDragHandle"
            Layout.fillWidth: true
            implicitHeight: 24
            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.onSurfaceVariant
                opacity: 0.4
            }
            MouseArea {
                property real startY: 0
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => { startY = mapToItem(null, mouse.x, mouse.y).y }
                onPositionChanged: (mouse) => {
                    if (!sheet.parent || sheet.parent.height <= 0) return
                    const y = mapToItem(null, mouse.x, mouse.y).y
                    sheet.heightFraction = Math.max(0.4, Math.min(0.95,
                        sheet.heightFraction - (y - startY) / sheet.parent.height))
                    startY = y
                }
            }
        }

        AppText {
            objectName: "pickerTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: sheet.model.title
            color: Theme.onSurface
            font.pixelSize: Theme.titleMedium
            font.bold: true
            elide: Text.ElideRight
        }
        AppText {
            objectName: "pickerSubtitle"
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            text: sheet.model.subtitle
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.bodySmall
            wrapMode: Text.WordWrap
        }
        Item { implicitHeight: 14 }

        // "Silent gap"
        Rectangle {
            objectName: "pickerNoneRow"
            visible: sheet.model.showNone
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
            implicitHeight: noneRow.implicitHeight + 20
            radius: 8
            color: Theme.surfaceContainerHigh
            RowLayout {
                id: noneRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                spacing: 12
                Icon {
                    glyph: "\ue04f" // speaker off
                    size: 22
                    color: Theme.onSurfaceVariant
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    AppText {
                        text: "Silent gap"
                        font.pixelSize: Theme.bodyLarge
                        font.bold: true
                        color: Theme.onSurface
                    }
                    AppText {
                        visible: text.length > 0
                        text: sheet.model.noneSubtitle
                        font.pixelSize: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                }
            }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: sheet.model.pickNone() }
            activeFocusOnTab: true
            Keys.onPressed: (event) => sheet.pressed(event, () => sheet.model.pickNone())
            FocusRing { visible: parent.activeFocus; controlRadius: parent.radius }
        }

        // Library / Playlist
        AppSegmented {
            objectName: "pickerModes"
            visible: sheet.model.allowPlaylists
            Layout.leftMargin: 16
            Layout.bottomMargin: 12
            model: ["Library", "Playlist"]
            currentIndex: sheet.model.playlistMode ? 1 : 0
            onActivated: (index) => sheet.model.setPlaylistMode(index === 1)
        }

        AppTextField {
            id: searchField
            objectName: "pickerSearch"
            visible: !sheet.model.playlistMode
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
            placeholderText: "Search this folder…"
            leadingGlyph: "\ue8b6" // search
            focus: false
            onTextChanged: sheet.model.setSearch(text)
        }

        // Library mode
        Item {
            visible: !sheet.model.playlistMode
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: sheet.model.loading
                visible: running
            }

            ListView {
                id: browser
                objectName: "pickerBrowser"
                anchors.fill: parent
                visible: !sheet.model.loading
                clip: true
                model: sheet.model.rows
                reuseItems: true
                // One Tab stop, after the crumbs and the folder's button it
                // shows above its rows (rowsStop stands in its place in the
                // Tab chain): the arrows walk its rows, Enter takes one.
                activeFocusOnTab: false
                keyNavigationEnabled: true
                // The current row takes the list's focus, which Tab would
                // then pass over on its next round: leaving, the list lets
                // go of its row and comes back in at the first.
                onActiveFocusChanged: currentIndex = activeFocus && count > 0 ? Math.max(currentIndex, 0) : -1
                // Another folder's rows: the keyboard stays on the first.
                onCountChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                // The row the keyboard is on stays in sight, in a short window too.
                onCurrentIndexChanged: if (activeFocus && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                Keys.onPressed: (event) => sheet.pressed(event, () => { if (browser.currentItem) browser.currentItem.clicked() })
                // The list's own items (the header's stops, its rows) come
                // after it in the item tree: Tab and Shift+Tab go on from
                // its place, the stand-in's.
                Keys.onTabPressed: (event) => browser.leave(event, true)
                Keys.onBacktabPressed: (event) => browser.leave(event, false)
                function leave(event, forward) {
                    event.accepted = false
                    const stop = browser.headerItem ? browser.headerItem.rowsTabStop : null
                    if (!stop) return
                    let next = stop.nextItemInFocusChain(forward)
                    while (next && next !== stop && browser.holds(next) && !browser.holds(next, stop.parent))
                        next = next.nextItemInFocusChain(forward)
                    if (!next || next === stop) return
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    event.accepted = true
                }
                // Whether `item` is inside `outer` (the list when not given).
                function holds(item, outer) {
                    const top = outer === undefined ? browser : outer
                    for (let up = item; up; up = up.parent) if (up === top) return true
                    return false
                }
                footer: Item { width: 1; height: 12 }
                header: Column {
                    width: browser.width
                    readonly property Item rowsTabStop: rowsStop
                    spacing: 8
                    bottomPadding: 4
                    // A list view leaves its content where it was when the
                    // header grows (another folder's button and hint): start
                    // at the top again, the crumbs in view. Later: the
                    // header grows while the list is still making a row,
                    // and placing the view then would make another.
                    onHeightChanged: Qt.callLater(browser.positionViewAtBeginning)

                    Flickable {
                        objectName: "pickerBreadcrumb"
                        x: 16
                        width: parent.width - 32
                        height: 24
                        contentWidth: crumbRow.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        Row {
                            id: crumbRow
                            spacing: 4
                            Repeater {
                                model: sheet.model.crumbs
                                delegate: Row {
                                    required property string name
                                    required property int index
                                    readonly property bool last: index === sheet.model.crumbs.count - 1
                                    spacing: 4
                                    Icon {
                                        visible: index > 0
                                        glyph: "\ue5cc" // chevron
                                        size: 14
                                        color: Theme.onSurfaceVariant
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    AppText {
                                        objectName: "pickerCrumb" + index
                                        text: name
                                        font.pixelSize: Theme.labelLarge
                                        font.weight: last ? Font.Bold : Font.DemiBold
                                        color: last ? Theme.onSurface : Theme.onSurfaceVariant
                                        TapHandler {
                                            gesturePolicy: TapHandler.ReleaseWithinBounds
                                            enabled: !last
                                            onTapped: sheet.model.openCrumb(index)
                                        }
                                        activeFocusOnTab: !last
                                        Keys.onPressed: (event) => sheet.pressed(event, () => sheet.model.openCrumb(index))
                                        FocusRing { visible: parent.activeFocus; anchors.margins: -1; controlRadius: 3 }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "pickerFolderButton"
                        visible: sheet.model.folderButtonShown
                        x: 16
                        width: parent.width - 32
                        height: visible ? ctaColumn.implicitHeight + 20 : 0
                        radius: 8
                        color: Theme.primaryContainer
                        RowLayout {
                            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                            spacing: 12
                            Icon {
                                glyph: sheet.model.folderButtonRandom ? "\ue043" : "\ue168"
                                size: 22
                                color: Theme.onPrimaryContainer
                            }
                            ColumnLayout {
                                id: ctaColumn
                                spacing: 2
                                Layout.fillWidth: true
                                AppText {
                                    Layout.fillWidth: true
                                    text: sheet.model.folderButtonLabel
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.bodyLarge
                                    font.bold: true
                                    color: Theme.onPrimaryContainer
                                }
                                AppText {
                                    Layout.fillWidth: true
                                    visible: text.length > 0
                                    text: sheet.model.folderButtonDetail
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.bodySmall
                                    color: Theme.onPrimaryContainer
                                }
                            }
                        }
                        TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: sheet.model.pickFolderButton() }
                        activeFocusOnTab: visible
                        Keys.onPressed: (event) => sheet.pressed(event, () => sheet.model.pickFolderButton())
                        FocusRing { visible: parent.activeFocus; anchors.margins: 0; controlRadius: parent.radius }
                    }

                    AppText {
                        objectName: "pickerEmptyHint"
                        visible: text.length > 0
                        x: 16
                        width: parent.width - 32
                        topPadding: 24
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: sheet.model.emptyHint
                        font.pixelSize: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }

                    // The rows' place in the Tab chain, after what reads
                    // above them: reached, it hands the keyboard to the list.
                    Item {
                        id: rowsStop
                        objectName: "pickerRowsStop"
                        width: 1
                        height: 0
                        activeFocusOnTab: browser.visible && browser.count > 0
                        onActiveFocusChanged: {
                            if (!activeFocus) return
                            browser.currentIndex = Math.max(browser.currentIndex, 0)
                            if (browser.currentItem) browser.currentItem.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                }

                section.property: "kind"
                section.delegate: AppText {
                    required property string section
                    leftPadding: 16
                    topPadding: 10
                    bottomPadding: 4
                    text: section === "folder" ? "FOLDERS" : "TRACKS"
                    font.pixelSize: Theme.labelSmall
                    font.bold: true
                    font.letterSpacing: 1.6
                    color: Theme.onSurfaceVariant
                }

                delegate: AppItemDelegate {
                    id: browserRow
                    required property string kind
                    required property int row
                    required property string name
                    required property string detail
                    readonly property bool isFolder: kind === "folder"
                    objectName: (isFolder ? "pickerFolder" : "pickerTrack") + browserRow.row
                    width: browser.width
                    FocusRing {
                        objectName: "pickerRowFocusRing"
                        visible: browserRow.activeFocus
                                 || (browserRow.ListView.isCurrentItem && browser.Window.activeFocusItem === browser)
                        anchors.margins: 0
                        controlRadius: 0
                    }
                    leftPadding: 16
                    rightPadding: 16
                    onClicked: isFolder ? sheet.model.openFolder(browserRow.row)
                                        : sheet.model.pickTrack(browserRow.row)
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            width: 32
                            height: 32
                            radius: 6
                            color: browserRow.isFolder ? Theme.surfaceContainerHighest : "transparent"
                            Icon {
                                anchors.centerIn: parent
                                glyph: browserRow.isFolder ? "\ue2c7" : "\ue405" // folder, music note
                                size: 20
                                color: Theme.onSurfaceVariant
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            AppText {
                                Layout.fillWidth: true
                                text: browserRow.name
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.bodyLarge
                                font.bold: browserRow.isFolder
                                color: Theme.onSurface
                            }
                            AppText {
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: browserRow.detail
                                elide: Text.ElideRight
                                font.pixelSize: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                        Icon {
                            visible: browserRow.isFolder
                            glyph: "\ue5cc"
                            size: 20
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }

        // Playlist mode
        Item {
            visible: sheet.model.playlistMode
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "pickerPlaylistHint"
                visible: text.length > 0
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 24 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: sheet.model.playlistHint
                font.pixelSize: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }

            ListView {
                id: playlistList
                objectName: "pickerPlaylists"
                anchors.fill: parent
                clip: true
                model: sheet.model.playlists
                activeFocusOnTab: true
                keyNavigationEnabled: true
                onActiveFocusChanged: currentIndex = activeFocus && count > 0 ? Math.max(currentIndex, 0) : -1
                onCurrentIndexChanged: if (activeFocus && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                Keys.onPressed: (event) => sheet.pressed(event, () => { if (playlistList.currentItem) playlistList.currentItem.clicked() })
                delegate: AppItemDelegate {
                    id: playlistRow
                    required property string name
                    required property string detail
                    required property int index
                    objectName: "pickerPlaylist" + index
                    width: playlistList.width
                    FocusRing {
                        visible: playlistRow.activeFocus
                                 || (playlistRow.ListView.isCurrentItem && playlistList.Window.activeFocusItem === playlistList)
                        anchors.margins: 0
                        controlRadius: 0
                    }
                    leftPadding: 16
                    rightPadding: 16
                    onClicked: sheet.model.pickPlaylist(index)
                    contentItem: RowLayout {
                        spacing: 12
                        Icon {
                            glyph: "\ue05f"
                            size: 22
                            color: Theme.onSurfaceVariant
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            AppText {
                                Layout.fillWidth: true
                                text: playlistRow.name
                                elide: Text.ElideRight
                                font.pixelSize: Theme.bodyLarge
                                color: Theme.onSurface
                            }
                            AppText {
                                text: playlistRow.detail
                                font.pixelSize: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
