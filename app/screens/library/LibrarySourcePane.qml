import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library
import Korvanta.Playlists

// The body of every tab but the library: its list (saved playlists, synced
// folders, Apple Music playlists), what the list says while it has nothing,
// and an opened playlist in place of the list, whose back arrow returns to
// it.
Item {
    id: pane
    objectName: "sourcePane"

    required property LibraryScreenController controller
    property string httpBase: ""
    readonly property LibraryPlaylistPanes panes: controller.playlistPanes
    readonly property int tab: controller.sources.tab
    readonly property bool myPlaylistsTab: tab === 1
    readonly property bool appleMusicTab: tab === 3
    // 0 loading, 1 not linked, 2 failed, 3 empty, 4 the list.
    readonly property int appleMusicState: panes.appleMusicState
    readonly property bool playlistOpen: myPlaylistsTab && panes.openPlaylistId !== "" && panes.playlistViews !== null
    readonly property bool appleMusicOpen: appleMusicTab && panes.openAppleMusicId !== "" && panes.playlistViews !== null
    readonly property bool listShown: !playlistOpen && !appleMusicOpen && (!appleMusicTab || appleMusicState === 4)
    // The playlist dialogs' model, the pane's own.
    property PlaylistDialogs playlistDialogs: null
    // The row whose menu is open.
    property string menuRowId: ""
    property string menuRowTitle: ""
    property string menuRowText: ""
    property bool menuRowHidden: false

    // An Apple Music row's long press: the menu opens at the list's centre.
    function openHideMenu(rowId, text, hidden) {
        menuRowId = rowId
        menuRowText = text
        menuRowHidden = hidden
        // On the window's dialog host where there is one; else the pane's own.
        const kit = pane.controller.dialogHost ? pane.controller.dialogHost.kit : null
        if (kit) {
            const at = pane.mapToItem(null, pane.width / 2, pane.height / 2)
            if (kit.openWith("library-hide-menu", pane.panes, pane,
                             { anchorPoint: Qt.point(at.x, at.y), rowId: rowId, rowText: text, rowHidden: hidden }))
                return
        }
        hideMenu.popup(pane, pane.width / 2, pane.height / 2)
    }

    Component.onCompleted: {
        if (panes.playlistViews)
            playlistDialogs = panes.playlistViews.dialogs(pane)
    }

    AppListView {
        id: list
        objectName: "sourceList"
        visible: pane.listShown
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Room under the last row for the floating "New playlist".
        footer: Item { width: 1; height: pane.myPlaylistsTab ? 80 : 4 }
        header: Item { width: 1; height: 4 }
        model: pane.controller.sources.rows
        // A playlist deleted (here or elsewhere) while its row held the
        // keyboard: the keyboard goes on to the row in its place, or to "New
        // playlist" when none is left, not to the window's start.
        KeyboardList { view: list; idRole: "rowId"; stop: emptyNewPlaylist }
        // Every row is made, in order: Tab and Shift+Tab go by the items
        // made, and would pass over a row scrolled far off or not yet made.
        cacheBuffer: 100000
        delegate: ItemDelegate {
            id: rowItem
            objectName: "sourceRow-" + model.rowId
            readonly property string rowId: model.rowId
            readonly property int rowIndex: index
            readonly property string rowTitle: model.title
            readonly property string menuText: model.menuText
            width: ListView.view.width
            height: pane.appleMusicTab ? 56 : 60
            opacity: model.dimmed ? 0.4 : 1
            onClicked: pane.controller.sources.openRow(rowId)
            focusPolicy: Qt.StrongFocus
            // The list follows the keyboard down its rows and their buttons.
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            // Tab reaches the row; Enter opens it as Space and a tap do.
            Keys.onReturnPressed: (event) => { rowItem.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { rowItem.clicked(); event.accepted = true }
            onPressAndHold: {
                if (pane.appleMusicTab)
                    pane.openHideMenu(rowId, menuText, model.dimmed)
            }
            background: Rectangle {
                radius: 8
                color: rowItem.hovered ? Theme.surfaceContainerLow : "transparent"
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                FocusRing {
                    objectName: "sourceRowFocusRing"
                    visible: rowItem.visualFocus
                    anchors.margins: 0
                }
            }
            contentItem: RowLayout {
                spacing: 12
                Rectangle {
                    visible: !pane.appleMusicTab
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 34
                    radius: 6
                    color: Theme.surfaceContainerHigh
                    Icon {
                        anchors.centerIn: parent
                        glyph: pane.tab === 2 ? "\ue627" : "\ue03d"
                        size: 18
                        color: Theme.onSurfaceVariant
                    }
                }
                // An Apple Music playlist's cover, with the service's dot.
                Item {
                    visible: pane.appleMusicTab
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: Theme.surfaceContainerHigh
                        visible: !cover.hasPicture
                        Icon { anchors.centerIn: parent; glyph: "\ue03d"; size: 20; color: "white"; opacity: 0.7 }
                    }
                    // Through the covers' one pipeline: its size limits
                    // hold for a service's pictures as for the server's.
                    CoverPicture {
                        id: cover
                        objectName: "appleMusicCover"
                        anchors.fill: parent
                        // A row of the list the tab leaves has no cover
                        // any more by the time the tab says Apple Music.
                        coverUrl: pane.appleMusicTab && model.coverUrl ? model.coverUrl : ""
                        edge: 40
                        radius: 6
                    }
                    Rectangle {
                        width: 10
                        height: 10
                        radius: 5
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        color: "#FA243C"
                        border.width: 1.5
                        border.color: Theme.surface
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        Layout.fillWidth: true
                        text: model.title
                        font.pixelSize: Theme.titleSmall
                        font.weight: Font.DemiBold
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: model.detail
                        font.pixelSize: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
                AppIconButton {
                    objectName: "playlistActions"
                    // Without the playlist views there are no dialogs to open.
                    visible: pane.myPlaylistsTab && pane.playlistDialogs !== null
                    glyph: "\ue5d4"
                    size: 18
                    tooltip: "Playlist actions"
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                    opacity: rowItem.hovered ? 0.9 : 0.5
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                    onClicked: {
                        pane.menuRowId = rowItem.rowId
                        pane.menuRowTitle = rowItem.rowTitle
                        playlistMenu.popup(this, 0, height)
                    }
                }
                Icon {
                    visible: pane.appleMusicTab
                    glyph: "\ue5cc"
                    size: 18
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    // A saved playlist's menu.
    AppMenu {
        id: playlistMenu
        objectName: "playlistMenu"
        AppMenuItem {
            objectName: "playlistMenu-rename"
            text: "Rename…"
            height: 48
            onTriggered: pane.panes.playlistViews.openDialog("rename-playlist", pane,
                                                             { playlistId: pane.menuRowId, playlistName: pane.menuRowTitle })
        }
        AppMenuItem {
            objectName: "playlistMenu-delete"
            text: "Delete…"
            height: 48
            destructive: true
            onTriggered: pane.panes.playlistViews.openDialog("delete-playlist", pane,
                                                             { playlistId: pane.menuRowId, playlistName: pane.menuRowTitle })
        }
    }

    // An Apple Music playlist's long-press menu: hide it to the end of the
    // list, or show it again.
    AppMenu {
        id: hideMenu
        objectName: "hideMenu"
        AppMenuItem {
            objectName: "hideMenuEntry"
            text: pane.menuRowText
            iconGlyph: pane.menuRowHidden ? "\ue8f4" : "\ue8f5"
            height: 48
            onTriggered: pane.panes.toggleHidden(pane.menuRowId)
        }
    }

    // No saved playlists: how to make one.
    AppEmptyState {
        objectName: "sourceEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: pane.listShown && list.count === 0 && pane.controller.sources.emptyText !== ""
        title: pane.controller.sources.emptyTitle
        message: pane.controller.sources.emptyText
        iconText: "\ue03d"
        AppButton {
            id: emptyNewPlaylist
            objectName: "emptyNewPlaylist"
            visible: pane.myPlaylistsTab && pane.panes.newPlaylistOffered
            kind: "filled"
            iconGlyph: "\ue145"
            text: "New playlist"
            onClicked: pane.panes.newPlaylist()
        }
    }

    AppButton {
        objectName: "newPlaylist"
        visible: pane.listShown && pane.myPlaylistsTab && list.count > 0 && pane.panes.newPlaylistOffered
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        kind: "tonal"
        iconGlyph: "\ue145"
        text: "New playlist"
        onClicked: pane.panes.newPlaylist()
    }

    // --- the Apple Music list's states ------------------------------------
    BusyIndicator {
        objectName: "appleMusicLoading"
        visible: pane.appleMusicTab && !pane.appleMusicOpen && pane.appleMusicState === 0
        running: visible
        anchors.centerIn: parent
        width: 24
        height: 24
    }
    ColumnLayout {
        objectName: "appleMusicSignIn"
        visible: pane.appleMusicTab && !pane.appleMusicOpen && pane.appleMusicState === 1
        anchors.centerIn: parent
        width: Math.min(pane.width - 48, 360)
        spacing: 12
        AppText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            color: Theme.onSurfaceVariant
            text: pane.appleMusicState === 1 ? pane.panes.appleMusicMessage : ""
        }
        AppButton {
            objectName: "signInToAppleMusic"
            kind: "tonal"
            iconGlyph: "\ue157"
            text: "Sign in to Apple Music"
            onClicked: pane.panes.signInToAppleMusic()
        }
    }
    AppText {
        objectName: "appleMusicMessage"
        visible: pane.appleMusicTab && !pane.appleMusicOpen && (pane.appleMusicState === 2 || pane.appleMusicState === 3)
        anchors.fill: parent
        anchors.margins: pane.appleMusicState === 2 ? 24 : 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: pane.appleMusicState === 2 ? Theme.error : Theme.onSurfaceVariant
        text: visible ? pane.panes.appleMusicMessage : ""
    }

    // The page going takes the keyboard with it: where it held it, the
    // keyboard goes back to the row the page was opened from.
    function backToRow(page, rowId, close) {
        const focused = pane.Window.activeFocusItem
        let inside = false
        for (let up = focused; up; up = up.parent) if (up === page) { inside = true; break }
        const byKeys = inside && (focused.visualFocus === true || focused.focusReason === Qt.TabFocusReason
                                  || focused.focusReason === Qt.BacktabFocusReason)
        close()
        if (!inside) return
        Qt.callLater(() => {
            const rows = list.contentItem.children
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].rowId === rowId && rows[i].visible) {
                    rows[i].forceActiveFocus(byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason)
                    return
                }
            }
        })
    }

    // An opened playlist deleted (on another device) while the keyboard was
    // in its page: the page goes, and the keyboard goes to the list in its
    // place, on the row that took the playlist's (or "New playlist" when none
    // is left), not to the window's start.
    property bool keyboardInPage: false
    property string pageRowId: ""
    property int pageRowIndex: -1
    readonly property Item keyboardNow: Window.activeFocusItem
    onKeyboardNowChanged: {
        const now = keyboardNow
        let inPage = false
        for (let up = now; up && !inPage; up = up.parent) inPage = up.objectName === "playlistDetailPage"
        // A page going leaves the keyboard nowhere (or with the window)
        // before the pane hears it closed.
        if (inPage) keyboardInPage = true
        else if (pane.keyboardPlaced(now)) keyboardInPage = false
    }
    onPlaylistOpenChanged: {
        if (playlistOpen) {
            pageRowId = panes.openPlaylistId
            pageRowIndex = -1
            const rows = list.contentItem.children
            for (let i = 0; i < rows.length; ++i)
                if (rows[i].rowId === pageRowId && rows[i].rowIndex !== undefined) pageRowIndex = rows[i].rowIndex
            return
        }
        if (!keyboardInPage) return
        keyboardInPage = false
        Qt.callLater(pane.keyboardToList, pageRowId, pageRowIndex)
    }
    // Something holds the keyboard: not nothing, the window or its root.
    function keyboardPlaced(now) {
        return now !== null && now !== pane.Window.contentItem && now.parent !== null && now.visible
    }
    // The list and its empty state follow the push a moment later: a few
    // turns of the event loop are waited for them.
    function keyboardToList(rowId, rowIndex, tries) {
        if (pane.keyboardPlaced(pane.Window.activeFocusItem)) return
        const again = () => { if ((tries || 0) < 10) Qt.callLater(pane.keyboardToList, rowId, rowIndex, (tries || 0) + 1) }
        if (!pane.listShown) { again(); return }
        list.forceLayout()
        // Still listed: going back put it on its row already.
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.rowId === rowId) return
        }
        if (list.count === 0) {
            if (emptyNewPlaylist.visible) emptyNewPlaylist.forceActiveFocus(Qt.TabFocusReason)
            else again()
            return
        }
        const target = Math.max(0, Math.min(rowIndex, list.count - 1))
        list.positionViewAtIndex(target, ListView.Contain)
        const row = list.itemAtIndex(target)
        if (row) row.forceActiveFocus(Qt.TabFocusReason)
        else again()
    }

    // --- an opened playlist, in place of the list ---------------------------
    // A new playlist (or owner) is a new page with its own model and load.
    Repeater {
        model: pane.playlistOpen ? [pane.panes.openPlaylistId] : []
        delegate: PlaylistDetailPage {
            id: playlistPage
            required property string modelData
            width: pane.width
            height: pane.height
            viewModels: pane.panes.playlistViews
            playlistId: modelData
            httpBase: pane.httpBase
            onBack: pane.backToRow(playlistPage, modelData, () => pane.panes.closePlaylist())
        }
    }
    Repeater {
        // What the page is made for, fixed with it: the page's model is
        // asked for once.
        model: pane.appleMusicOpen ? [{ id: pane.panes.openAppleMusicId, name: pane.panes.openAppleMusicName,
                                        owner: pane.panes.openAppleMusicOwner }] : []
        delegate: AppleMusicDetailPage {
            id: appleMusicPage
            required property var modelData
            width: pane.width
            height: pane.height
            viewModels: pane.panes.playlistViews
            playlistId: modelData.id
            playlistName: modelData.name
            ownerUserId: modelData.owner
            httpBase: pane.httpBase
            onBack: pane.backToRow(appleMusicPage, playlistId, () => pane.panes.closeAppleMusic())
        }
    }
}
