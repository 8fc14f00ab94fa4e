import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The library tab's pane, put together: the members' rail (LibraryRail),
// the toolbar with the source tabs (LibraryToolbar, or the selection bar
// while selecting), the search field and the breadcrumb, a divider and the
// body (LibraryBody), or another tab's pane in its place.
Item {
    id: screen

    required property LibraryScreenController controller
    // Where relative cover addresses resolve.
    property string httpBase: controller.httpBase
    // A pane of the room view rather than a page of its own: from 900 px
    // of window the room shows its own member rail, so this one stays away.
    property bool embedded: false
    readonly property bool libraryTab: controller.sources.tab === 0
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    // No library to show yet (or a member's that failed): one panel in
    // place of the whole screen.
    readonly property bool placeholderShown: controller.viewedStatus.placeholder !== 0
    // Where the rail stands is the controller's rule: none, beside (wide
    // enough) or above the pane.
    // The rail stays while a library loads: another can be chosen meanwhile.
    readonly property bool railShown: controller.layout.railPlacement !== 0 && rail.count > 0
                                      && (!placeholderShown || controller.viewedStatus.placeholder === 1)
    readonly property bool railBeside: controller.layout.railPlacement === 1
    // The least height that shows the rail, the header, what stands under
    // the list and three compact rows of it, or, as tiles, a whole line of
    // them under what heads the list (about two rows): a room too short for
    // that scrolls its column rather than leave the list no room. The list
    // asks for no height of its own, so this does not follow the screen's.
    readonly property real leastListHeight: controller.layout.grid ? 2 * 48 + controller.layout.tileRowPitch : 3 * 48
    readonly property real usableHeight: placeholderShown ? 0 : pane.anchors.topMargin + pane.implicitHeight + leastListHeight
    function layOutRail() {
        if (controller)
            controller.layout.setRailGeometry(embedded, windowWidth, width)
    }
    onEmbeddedChanged: layOutRail()
    onWindowWidthChanged: layOutRail()
    onWidthChanged: layOutRail()

    // Whether the screen is the one in view (its room tab current, its page
    // open): a link handed over from outside waits while it is not.
    property bool active: true
    // The body's rows come a turn after the screen while a room is made.
    property bool rowsMade: true
    onActiveChanged: controller.importFlow.setActive(active)

    Component.onCompleted: {
        layOutRail()
        if (controller.dialogHost)
            controller.dialogHost.anchor = screen
        controller.importFlow.setActive(active)
    }
    // The controller may outlive this view (the room keeps it across its
    // layouts and reconnects).
    Component.onDestruction: if (attached.done && controller) controller.detach()
    // The screen counts as shown once its first frame is out.
    Connections {
        target: screen.Window.window
        enabled: !attached.done
        function onFrameSwapped() {
            attached.done = true
            screen.controller.attach()
        }
    }
    QtObject {
        id: attached
        property bool done: false
    }

    // Queued folders' covers fly over the whole window to the queue panel.
    Binding {
        target: screen.controller.flights
        property: "windowWidth"
        value: screen.windowWidth
    }
    // In the overlay only while a cover flies: any item there, shown or
    // not, has Qt match every turn of the wheel against the whole window.
    // A cover is made once the layer is there, so its flight's clock starts
    // in the window, with the frames that draw it.
    Item {
        id: flightsLayer
        objectName: "folderFlights"
        parent: flightsRepeater.count > 0 ? screen.Overlay.overlay : null
        Repeater {
            id: flightsRepeater
            model: screen.controller.flights
            delegate: Loader {
                id: flight
                required property FlyGhost ghost
                active: flightsLayer.parent !== null
                sourceComponent: FolderFlyGhost {
                    ghost: flight.ghost
                    httpBase: screen.httpBase
                    onLanded: screen.controller.flights.land(flight.ghost)
                }
            }
        }
    }
    // An import needs a streaming account linked first: whoever shows the
    // screen opens the linked accounts page.
    signal linkAccountsRequested()
    Connections {
        target: screen.controller.importFlow
        function onLinkAccountRequested() { screen.linkAccountsRequested() }
    }

    Connections {
        target: screen.controller.navigation
        function onSearchFocusRequested() { searchField.forceActiveFocus() }
    }
    Connections {
        target: screen.controller
        // Only when scrolled: positioning the list lays its rows out anew,
        // which a drag begun right after an open does not survive.
        function onViewStarted() {
            if (body.atYBeginning)
                return
            // The new rows first: the list applies a change of its model at
            // its next layout, and rows kept from far down (the footer) would
            // then stand where they were, past the new top, with nothing
            // built above them.
            body.forceLayout()
            body.contentY = body.originY
        }
        // The list places the banner's new row before it shows its top.
        function onErrorShown() {
            if (!screen.controller.drag.holding)
                body.positionViewAtBeginning()
        }
    }

    // Opens one of the library's menus through the window's dialog host,
    // under `button`, its right edge on the button's.
    function openMenu(kind, button) {
        const host = WindowDialogs.of(button)
        if (!host)
            return
        const at = button.mapToItem(null, button.width, button.height)
        host.openWith(kind, controller, button, { anchorPoint: Qt.point(at.x, at.y) })
    }

    // The members whose libraries can be shown, beside or above the pane.
    LibraryRail {
        id: rail
        visible: screen.railShown
        controller: screen.controller
        beside: screen.railBeside
        shown: screen.railShown
        x: 0
        // Above the pane: 8 px over the avatars, a row 64 px high and 4 px
        // under it. Half of the room over them lies inside the list's clip,
        // so a focus ring or a shadow shows whole.
        y: screen.railBeside ? 0 : 4
        width: screen.railBeside ? 72 : screen.width
        height: screen.railBeside ? screen.height : 4 + 64
    }
    Hairline {
        objectName: "libraryRailDivider"
        visible: screen.railShown && screen.railBeside
        x: rail.width
        width: 1
        height: screen.height
        color: Theme.outlineVariant
    }

    LibraryViewedPanel {
        objectName: "viewedPanel"
        visible: screen.placeholderShown
        anchors.fill: parent
        anchors.leftMargin: pane.anchors.leftMargin
        anchors.topMargin: pane.anchors.topMargin
        status: screen.controller.viewedStatus
    }

    ColumnLayout {
        visible: !screen.placeholderShown
        id: pane
        anchors.fill: parent
        anchors.leftMargin: screen.railShown && screen.railBeside ? rail.width + 1 : 0
        anchors.topMargin: screen.railShown && !screen.railBeside ? rail.y + rail.height + 4 : 0
        spacing: 0

        // The source tabs and the actions, in the selection bar's place
        // while selecting.
        LibraryToolbar {
            id: toolbarGrid
            visible: !screen.controller.selection.active
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            controller: screen.controller
            compact: screen.width < screen.controller.layout.breakpoint
            onMenuRequested: (kind, button) => screen.openMenu(kind, button)
        }

        RowLayout {
            objectName: "selectionBar"
            // In the toolbar's place while selecting; the breadcrumb below
            // stays, the way up out of the folder.
            visible: screen.controller.selection.active
            Layout.fillWidth: true
            // As tall as the toolbar it stands for, so the rows under it
            // do not jump while the pointer is on its way to one.
            Layout.preferredHeight: Math.max(44, toolbarGrid.implicitHeight)
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.topMargin: 4
            spacing: 4

            AppIconButton {
                glyph: "\ue5cd"
                size: 20
                tooltip: "Done selecting"
                onClicked: screen.controller.selection.exit()
            }
            AppText {
                objectName: "selectionTitle"
                text: screen.controller.selection.title
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            AppIconButton {
                glyph: "\ue162"
                tooltip: "Select all in this folder"
                enabled: !screen.controller.busy
                onClicked: screen.controller.selection.toggleAllVisible()
            }
            AppIconButton {
                objectName: "bulkAdd"
                visible: screen.controller.bulkAddOffered
                glyph: "\ue03b"
                tooltip: "Add selected to the queue"
                enabled: screen.controller.selection.bulkEnabled
                onClicked: screen.controller.addSelectedToQueue()
            }
            AppIconButton {
                objectName: "bulkMove"
                visible: screen.controller.bulkWriteOffered
                glyph: "\ue2c8"
                tooltip: "Move selected to…"
                enabled: screen.controller.selection.bulkEnabled
                onClicked: screen.controller.moveSelected()
            }
            AppIconButton {
                objectName: "bulkDelete"
                visible: screen.controller.bulkWriteOffered
                glyph: "\ue92e"
                tooltip: "Delete selected"
                enabled: screen.controller.selection.bulkEnabled
                color: Theme.error
                onClicked: screen.controller.deleteSelected()
            }
        }

        TextField {
            id: searchField
            objectName: "librarySearchField"
            visible: screen.controller.navigation.searchFieldShown && screen.libraryTab
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            leftPadding: 40
            rightPadding: text.length > 0 ? 44 : keyHint.width + 20
            placeholderText: "Search songs, artists, folders, BPM"
            // The style's hint tone reads too faintly on the dark field.
            placeholderTextColor: Theme.placeholder
            text: screen.controller.navigation.searchText
            onTextEdited: screen.controller.navigation.searchText = text
            // Esc here clears the search first; only the next one goes back
            // (a page's way back gives way to a field that consumes it).
            property bool consumesEscape: true
            // Down steps into the hits, as Tab does.
            Keys.onDownPressed: (event) => {
                event.accepted = text.length > 0 && body.keyboard.enterAtFirstRow()
            }
            Keys.onEscapePressed: {
                screen.controller.navigation.clearSearch()
                focus = false
            }
            // Left empty, the narrow field folds away again.
            onActiveFocusChanged: {
                if (!activeFocus)
                    screen.controller.navigation.searchFocusLost()
            }
            Icon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue8b6"
                size: 20
                color: Theme.onSurfaceVariant
            }
            AppIconButton {
                objectName: "clearSearch"
                visible: searchField.text.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue5cd"
                size: 18
                tooltip: "Clear search"
                // Where the cleared field folds away, the button that opens
                // it again takes its place (and the keyboard).
                readonly property Item keyboardHeir: searchToggle
                onClicked: screen.controller.navigation.clearSearch()
            }
            Rectangle {
                id: keyHint
                objectName: "searchKeyHint"
                visible: searchField.text.length === 0
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: hintText.implicitWidth + 12
                height: hintText.implicitHeight + 4
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Theme.outlineVariant
                AppText {
                    id: hintText
                    anchors.centerIn: parent
                    text: "Ctrl K"
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Theme.labelSmall
                    color: Theme.onSurfaceVariant
                }
            }
        }

        Item {
            visible: screen.libraryTab
            Layout.fillWidth: true
            Layout.preferredHeight: 44

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 0

                // A deep or long-named path scrolls on its own, so the search
                // toggle beside it stays in reach however narrow the pane.
                Flickable {
                    id: crumbScroll
                    objectName: "libraryCrumbsScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: crumbRow.implicitWidth
                    contentHeight: height
                    // A crumb the keyboard reached shows whole.
                    function reveal(item) {
                        const at = item.mapToItem(contentItem, 0, 0).x
                        const most = Math.max(0, contentWidth - width)
                        contentX = Math.max(0, Math.min(most, Math.min(Math.max(contentX, at + item.width - width), at)))
                    }
                    WheelHandler {
                        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                        onWheel: event => {
                            const delta = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y
                            const max = Math.max(0, crumbScroll.contentWidth - crumbScroll.width)
                            const target = Math.max(0, Math.min(max, crumbScroll.contentX - delta))
                            if (target === crumbScroll.contentX) {
                                event.accepted = false
                                return
                            }
                            crumbScroll.contentX = target
                        }
                    }

                    RowLayout {
                        id: crumbRow
                        objectName: "libraryCrumbs"
                        height: parent.height
                        spacing: 0

                        AppIconButton {
                            glyph: "\ue88a"
                            tooltip: "Root"
                            onActiveFocusChanged: if (activeFocus) crumbScroll.reveal(this)
                            onClicked: screen.controller.navigation.openRoot()
                            LibraryDropZone {
                                objectName: "crumbDrop-root"
                                anchors.fill: parent
                                drag: screen.controller.drag
                                kind: "crumb"
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 6
                                    color: Qt.alpha(Theme.primaryContainer, 0.6)
                                    visible: screen.controller.drag.rootCrumbArmed
                                }
                            }
                        }
                        Repeater {
                            model: screen.controller.navigation.crumbNames
                            delegate: RowLayout {
                                id: crumb
                                required property string modelData
                                required property int index
                                readonly property bool last: index === screen.controller.navigation.crumbNames.length - 1
                                spacing: 0
                                Icon {
                                    glyph: "\ue5cc"
                                    size: 18
                                    color: Theme.onSurfaceVariant
                                }
                                AppButton {
                                    objectName: "crumb-" + crumb.index
                                    text: crumb.modelData
                                    enabled: !crumb.last
                                    onActiveFocusChanged: if (activeFocus) crumbScroll.reveal(this)
                                    onClicked: screen.controller.navigation.openFolder(screen.controller.navigation.crumbIds[crumb.index])
                                    LibraryDropZone {
                                        readonly property string crumbId: screen.controller.navigation.crumbIds[crumb.index] ?? ""
                                        anchors.fill: parent
                                        drag: screen.controller.drag
                                        kind: "crumb"
                                        folderId: crumbId
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 6
                                            color: Qt.alpha(Theme.primaryContainer, 0.6)
                                            visible: parent.crumbId !== "" && screen.controller.drag.armedCrumbId === parent.crumbId
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                AppIconButton {
                    id: searchToggle
                    objectName: "searchToggle"
                    visible: !screen.controller.navigation.searchFieldShown && !screen.controller.selection.active
                    glyph: "\ue8b6"
                    size: 20
                    tooltip: "Search"
                    onClicked: screen.controller.navigation.toggleSearch()
                }
            }

        }

        Hairline {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.outlineVariant
        }

        // Any tab but the library and Synced: its list, or an opened playlist.
        LibrarySourcePane {
            visible: !screen.libraryTab && !syncedPane.visible
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: screen.controller
            httpBase: screen.httpBase
        }

        SyncedFoldersPane {
            id: syncedPane
            visible: screen.controller.sources.tab === 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: screen.controller
        }

        LibraryBody {
            id: body
            visible: screen.libraryTab
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: screen.controller
            httpBase: screen.httpBase
            rowsMade: screen.rowsMade
            onMenuRequested: button => screen.openMenu("library-item-menu", button)
            onDragStarted: (folder, id, title, scenePos) => dragLayer.start(folder, id, title, scenePos)
            onDragMoved: scenePos => dragLayer.move(scenePos)
            onDragReleased: scenePos => dragLayer.release(scenePos)
        }

        GlassActionButton {
            objectName: "randomSong"
            visible: screen.controller.randomSongOffered && !screen.controller.navigation.searching && screen.libraryTab
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 8
            // The button sizes its texts from its own width: it needs one
            // given, or both texts collapse onto each other.
            Layout.preferredWidth: Math.min(screen.width - 16, 320)
            label: "Random song"
            detail: screen.controller.randomSongDetail
            onClicked: screen.controller.addRandomSong()
        }

        Rectangle {
            objectName: "noRoomNotice"
            visible: !screen.controller.inRoom && !screen.controller.navigation.searching && screen.libraryTab
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.preferredHeight: noticeRow.implicitHeight + 20
            radius: 8
            color: Theme.surfaceContainerLow
            border.width: 1
            border.color: Theme.outlineVariant
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                Icon { glyph: "\ue03d"; size: 20; color: Theme.onSurfaceVariant }
                AppText {
                    Layout.fillWidth: true
                    text: "Start or join a room to queue songs."
                    font.pixelSize: Theme.bodySmall
                    font.weight: Font.DemiBold
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                }
            }
        }
    }

    LibraryBusyPill {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        controller: screen.controller
    }
    // The upload queue's report, over the body's lower right corner.
    UploadQueueChip {
        model: screen.controller.uploads.chip
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 72
    }

    LibraryFileDialogs { picker: screen.controller.uploads.dialogs }
    LibraryDragLayer {
        id: dragLayer
        anchors.fill: parent
        visible: screen.libraryTab
        controller: screen.controller
        list: body
        httpBase: screen.httpBase
        bodyBottom: pane.y + body.y + body.height
    }
}
