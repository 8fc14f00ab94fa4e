import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room
import Korvanta.Account
import Korvanta.Queue
import Korvanta.Practice
import Korvanta.Library

// The room: wide (rail, main pane, splitter, console), wide with the queue
// workspace, or narrow (four tabs, each built when first shown and then
// kept, above the now-playing bar).
// Every place shows a model of the room's scope, which outlives this view
// (a layout change rebuilds the places, a reconnect the whole view); a
// place whose model the scope lacks shows its name.
Item {
    id: root

    // The room's models.
    required property RoomScope scope
    readonly property RoomViewModel model: scope.room
    // Opened by the room pane's room-wide actions; the host confirms them.
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()
    // An import from the music pane needs a streaming account linked first.
    signal linkAccountsRequested()

    // True only while the keyboard's press opens or closes the workspace:
    // the place made then hands the focus to its own toggle.
    property bool keyboardTogglesWorkspace: false
    function toggleWorkspace(open) {
        const focused = Window.activeFocusItem
        keyboardTogglesWorkspace = focused !== null && focused.visualFocus === true
        if (open)
            model.openWorkspace()
        else
            model.closeWorkspace()
        keyboardTogglesWorkspace = false
    }

    onWidthChanged: model.width = width
    onHeightChanged: model.height = height
    readonly property real windowHeight: Window.height > 0 ? Window.height : height
    onWindowHeightChanged: model.windowHeight = windowHeight
    Component.onCompleted: {
        model.width = width
        model.height = height
        model.windowHeight = windowHeight
        root.buildAfterFrame()
    }

    // The room is made in turns of the event loop, each short, so the
    // window goes on answering and drawing while a room opens or comes back
    // after a reconnect: first its frame (the rail, the bars; narrow, the
    // now-playing bar), then the main pane or the narrow tab in view, then
    // the console, then the queue's panel, then its rows, the costliest,
    // then the library's rows.
    // Made in one go, a long queue held the window for most of a second.
    // Once made, a place made again (a layout change) comes at once.
    readonly property int stages: 6
    property int builtStage: 1
    readonly property bool built: builtStage >= stages
    // Each part, the main pane too, waits for the window to have drawn the
    // last one, and comes in a turn of its own after that frame, so a part
    // and a frame over the grown scene never fall in one turn. Without a
    // window to draw (hidden) the parts come one turn after the other: a
    // call put off from inside a put-off call runs only after the event
    // loop has waited for events once more. A window out of sight
    // (minimized) goes on once it is drawn again.
    property bool buildWaitsForFrame: false
    function buildOn() {
        if (builtStage >= stages)
            return
        builtStage += 1
        if (builtStage >= stages)
            return
        buildAfterFrame()
    }
    function buildAfterFrame() {
        const window = root.Window.window
        if (window && window.visible) {
            buildWaitsForFrame = true
            window.update()
        } else {
            Qt.callLater(root.buildLater)
        }
    }
    function buildLater() { Qt.callLater(root.buildOn) }
    Connections {
        target: root.buildWaitsForFrame ? root.Window.window : null
        function onFrameSwapped() {
            root.buildWaitsForFrame = false
            afterFrame.ask()
        }
    }
    PartAfterFrame {
        id: afterFrame
        onDue: root.buildOn()
        onWaitsForFrame: root.buildAfterFrame()
    }

    // --- wide ---------------------------------------------------------
    RowLayout {
        id: wideLayout
        objectName: "roomWide"
        anchors.fill: parent
        visible: root.model.wide
        spacing: 0

        DesktopRail {
            model: root.model
            dropRegistry: root.scope.avatarDrops
            Layout.preferredWidth: 72
            Layout.fillHeight: true
        }
        Hairline {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Theme.outlineVariant
        }
        Loader {
            id: mainPane
            objectName: "mainPane"
            visible: !root.model.showWorkspace
            active: root.model.wide && !root.model.showWorkspace && root.builtStage >= 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: ({ library: libraryPane, practice: practicePane, room: roomPane })[root.model.mainPane]
        }
        DragSplitter {
            objectName: "dragSplitter"
            visible: !root.model.showWorkspace
            Layout.preferredWidth: 16
            Layout.fillHeight: true
            onDragged: dx => root.model.drag(dx)
        }
        Loader {
            objectName: "rightPane"
            visible: !root.model.showWorkspace
            active: root.model.wide && !root.model.showWorkspace && root.builtStage >= 3
            Layout.preferredWidth: root.model.rightPaneWidth
            Layout.fillHeight: true
            sourceComponent: consoleComponent
        }
        Loader {
            objectName: "workspace"
            visible: root.model.showWorkspace
            active: root.model.showWorkspace && root.builtStage >= 3
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: workspaceComponent
        }
    }

    // --- narrow -------------------------------------------------------
    Loader {
        objectName: "roomNarrow"
        anchors.fill: parent
        active: !root.model.wide
        visible: active
        // As the console's column: the bar stays in sight under the tab,
        // which scrolls its own content; only a window too short for the bar
        // and a usable tab scrolls the column, so neither the tab nor the
        // bar's controls are cut off.
        sourceComponent: Flickable {
            id: narrowColumn
            objectName: "narrowColumn"
            contentWidth: width
            contentHeight: root.model.columnPinned ? height : Math.max(height, narrowStack.implicitHeight)
            interactive: contentHeight > height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: narrowColumn.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            FocusInView { flickable: narrowColumn }
            // Another tab shows from its top, not at the depth the column
            // was scrolled to for the last one (a queue's toolbar hid above).
            readonly property int shownTab: root.model.roomTabIndex
            onShownTabChanged: contentY = originY
            // A column scrolled while the window was short comes back to
            // its place as the window grows.
            readonly property bool pinned: root.model.columnPinned
            onPinnedChanged: if (pinned) contentY = originY

            ColumnLayout {
                id: narrowStack
                width: narrowColumn.width
                height: narrowColumn.contentHeight
                spacing: 0
                StackLayout {
                    objectName: "roomTabs"
                    currentIndex: root.model.roomTabIndex
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // A tab's header and a few rows, whatever the tabs'
                    // own contents would ask; the Music tab's header alone
                    // is nearly that tall, and the Practice tab's row of
                    // lists and empty states more, so they say what they need.
                    Layout.minimumHeight: {
                        if (root.model.columnPinned)
                            return 0
                        if (musicTab.current && musicTab.item)
                            return Math.max(240, musicTab.item.usableHeight)
                        const practice = practiceTab.current && practiceTab.item ? practiceTab.item.item : null
                        if (practice && practice.usableHeight !== undefined)
                            return Math.max(240, practice.usableHeight)
                        return 240
                    }
                    Layout.preferredHeight: Layout.minimumHeight
                    TabSlot {
                        sourceComponent: QueuePanelSlot {
                            workspaceMode: false
                            made: root.builtStage >= 4
                            rowsMade: root.builtStage >= 5
                            scope: root.scope
                            onOpenMusic: () => root.model.openMusicTab()
                        }
                    }
                    TabSlot {
                        id: musicTab
                        sourceComponent: LibraryPaneSlot { shown: musicTab.StackLayout.isCurrentItem }
                    }
                    TabSlot {
                        id: practiceTab
                        sourceComponent: PracticePaneSlot {}
                    }
                    TabSlot { sourceComponent: RoomPaneSlot {} }
                }
                StatusLines {
                    model: root.model
                    hideHealthy: true
                    Layout.fillWidth: true
                }
                Item { Layout.preferredHeight: root.model.narrowGap }
                NowPlayingSlot {
                    scope: root.scope
                    embedded: false
                    compact: root.model.compactNowPlaying
                    heroFits: root.model.heroAllowed
                    onHeroHeightChanged: root.model.heroBarHeight = heroHeight
                    Component.onCompleted: root.model.heroBarHeight = heroHeight
                    Layout.fillWidth: true
                }
            }
        }
    }

    // A narrow tab is built the first time it is shown, then kept.
    component TabSlot: Loader {
        active: false
        readonly property bool current: StackLayout.isCurrentItem && root.builtStage >= 2
        onCurrentChanged: if (current) active = true
        Component.onCompleted: if (current) active = true
    }

    Component {
        id: libraryPane
        LibraryPaneSlot {}
    }
    // The library screen as the room's music pane, on the room's library
    // controller; without one the pane shows its name.
    component LibraryPaneSlot: Item {
        id: librarySlot
        objectName: "libraryPane"
        readonly property LibraryScreenController controller: root.scope.library
        // The screen's least usable height; its placeholder asks for none.
        readonly property real usableHeight: screenLoader.item && screenLoader.item.usableHeight !== undefined
                                             ? screenLoader.item.usableHeight : 0
        // Its tab is the current one (the wide layout loads it only then).
        property bool shown: true
        Loader {
            id: screenLoader
            anchors.fill: parent
            sourceComponent: librarySlot.controller ? libraryScreen : libraryPlaceholder
        }
        Component {
            id: libraryScreen
            LibraryScreen {
                controller: librarySlot.controller
                embedded: true
                active: librarySlot.shown
                rowsMade: root.builtStage >= 6
                onLinkAccountsRequested: root.linkAccountsRequested()
            }
        }
        Component {
            id: libraryPlaceholder
            PanePlaceholder { title: "Music"; iconText: "\ue030" }
        }
    }
    Component {
        id: practicePane
        PracticePaneSlot {}
    }
    // The practice screen on the room's practice model; without it the
    // pane shows its name.
    component PracticePaneSlot: Loader {
        objectName: "practicePane"
        sourceComponent: root.scope.practice && root.scope.practiceViews ? practiceScreen : practicePlaceholder
    }
    Component {
        id: practiceScreen
        PracticeScreen { viewModels: root.scope.practiceViews; model: root.scope.practice }
    }
    Component {
        id: practicePlaceholder
        PanePlaceholder { title: "Practice"; iconText: "\ue425" }
    }
    Component {
        id: roomPane
        RoomPaneSlot {}
    }

    // The room pane on the room's pane model.
    component RoomPaneSlot: Item {
        id: paneSlot
        objectName: "roomPane"
        readonly property RoomPaneViewModel vm: root.scope.roomPane
        Loader {
            anchors.fill: parent
            sourceComponent: paneSlot.vm ? realPane : placeholder
        }
        Component {
            id: realPane
            RoomPane {
                vm: paneSlot.vm
                dialogs: root.scope.dialogs
                windowWidth: paneSlot.Window.width > 0 ? paneSlot.Window.width : paneSlot.width
                // Wide, clear of the divider; narrow, the body's own inset
                // already keeps it off the window's edge.
                margin: root.model.wide ? 16 : 8
                onConfirmCloseRoom: root.confirmCloseRoom()
                onConfirmDisconnectOthers: root.confirmDisconnectOthers()
            }
        }
        Component {
            id: placeholder
            PanePlaceholder { title: "Room"; iconText: "\ue7ef" }
        }
    }

    Component {
        id: consoleComponent
        ConsoleCard {
            model: root.model
            ConsoleColumn { workspaceMode: false }
        }
    }

    Component {
        id: workspaceComponent
        ConsoleCard {
            objectName: "queueWorkspaceShell"
            model: root.model
            ConsoleColumn { workspaceMode: true }
        }
    }

    // The console's column: the status lines, the bar, a divider and the
    // queue filling what is left, its rows scrolling under the bar. Only a
    // window too short to leave the queue a usable height scrolls the
    // column instead, so the queue and its toolbar never shrink to nothing
    // under the bar.
    component ConsoleColumn: Flickable {
        id: column
        required property bool workspaceMode
        objectName: "consoleColumn"
        anchors.fill: parent
        contentWidth: width
        contentHeight: root.model.columnPinned ? height : Math.max(height, stack.implicitHeight)
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: column.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        FocusInView { flickable: column }
        readonly property bool pinned: root.model.columnPinned
        onPinnedChanged: if (pinned) contentY = originY

        ColumnLayout {
            id: stack
            width: column.width
            height: column.contentHeight
            spacing: 0
            StatusLines { model: root.model; Layout.fillWidth: true }
            NowPlayingSlot {
                scope: root.scope
                embedded: true
                heroFits: root.model.heroAllowed
                onHeroHeightChanged: root.model.heroBarHeight = heroHeight
                Component.onCompleted: root.model.heroBarHeight = heroHeight
                Layout.fillWidth: true
            }
            Hairline {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Qt.alpha(Theme.outlineVariant, 0.6)
            }
            QueuePanelSlot {
                workspaceMode: column.workspaceMode
                made: root.builtStage >= 4
                rowsMade: root.builtStage >= 5
                scope: root.scope
                onOpenWorkspace: column.workspaceMode ? null : () => root.toggleWorkspace(true)
                onCloseWorkspace: column.workspaceMode ? () => root.toggleWorkspace(false) : null
                focusWorkspaceToggle: root.keyboardTogglesWorkspace
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The toolbar and a few rows.
                Layout.minimumHeight: root.model.columnPinned ? 0 : 240
            }
        }
    }
}
