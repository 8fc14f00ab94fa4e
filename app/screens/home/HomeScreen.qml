import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room
import Korvanta.Account
import Korvanta.Home
import Korvanta.Library

// The root screen: the app bar, the connection and update banners and the
// body the connection state picks (sign-in, status cards, lobby, room).
Page {
    id: root

    required property AppShell shell
    // Each view below asks it for its own model; the room's views are
    // handed the models of its room scope.
    required property HomeViewModels viewModels
    // The window's page stack, where the sharing and linked-accounts pages go.
    property StackView pageStack: null
    readonly property HomeViewModel home: viewModels.home(root)
    // The library page lies over everything once it has slid in: what it
    // covers takes no keyboard (Tab would walk controls out of sight).
    readonly property bool libraryCovers: libraryPage.state === "open" && libraryPage.x === 0

    objectName: "homeScreen"
    // The window's width, never the page's own: until the page is placed its
    // width follows its implicit width, which the layout picked here changes.
    Binding { target: root.home; property: "windowWidth"; value: root.Window.width }
    Binding { target: root.home; property: "fullScreen"; value: root.shell.fullScreen }

    background: Rectangle { color: Theme.surface }

    header: ToolBar {
        objectName: "appBar"
        enabled: !root.libraryCovers
        background: Rectangle { color: Theme.surface }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8

            Rectangle {
                width: 28; height: 28; radius: 7
                color: Theme.primary
                Icon {
                    anchors.centerIn: parent
                    glyph: "\ue050"
                    size: 18
                    color: Theme.onPrimary
                }
            }
            AppText {
                objectName: "productName"
                visible: !root.home.compact
                text: "Korvanta"
                font.pixelSize: Theme.titleMedium
                font.weight: Font.DemiBold
            }
            // What the bar shows only in a room or once signed in is made
            // the first time it shows (the sign-in form shows none of it),
            // then kept.
            Loader {
                readonly property bool wanted: root.home.inRoom && !root.home.compact
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppText {
                    text: "/"
                    color: Theme.onSurfaceVariant
                }
            }
            Loader {
                readonly property bool wanted: root.home.inRoom
                visible: wanted
                active: wanted || item !== null
                Layout.fillWidth: true
                sourceComponent: AppText {
                    objectName: "roomTitle"
                    text: root.home.roomName
                    font.pixelSize: Theme.titleMedium
                }
            }
            Loader {
                readonly property bool wanted: root.home.inRoom && !root.home.compact
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "roomInfoButton"
                    glyph: "\ue88e"
                    tooltip: "Room info — ID + QR to join"
                    onClicked: roomDialogs.openRoomInfo()
                }
            }
            Item { visible: !root.home.inRoom; Layout.fillWidth: true }

            Loader {
                readonly property bool wanted: root.home.actions.includes("library")
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "libraryAction"
                    glyph: "\ue030"
                    tooltip: "Library"
                    onClicked: libraryPage.open()
                }
            }
            Loader {
                readonly property bool wanted: root.home.actions.includes("aiCommand")
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "aiCommandAction"
                    glyph: "\ue029"
                    tooltip: "AI command"
                    onClicked: roomDialogs.openAiCommand()
                }
            }
            Loader {
                readonly property bool wanted: root.home.actions.includes("roomActions")
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "roomActionsMenu"
                    glyph: "\ue5d4"
                    tooltip: "Room actions"
                    // Under the button, its right edge on the button's, in the
                    // window's coordinates (the menu lies in its overlay).
                    onClicked: roomDialogs.openRoomActions(mapToItem(null, width, height))
                }
            }
            Loader {
                readonly property bool wanted: root.home.actions.includes("members")
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "membersAction"
                    glyph: root.home.membersBadgeShown ? "" : "\ue7ef"
                    tooltip: root.home.membersTooltip
                    onClicked: roomDialogs.openMembers()
                    Rectangle {
                        objectName: "membersBadge"
                        visible: root.home.membersBadgeShown
                        anchors.centerIn: parent
                        width: 24; height: 24; radius: 12
                        color: Theme.primary
                        AppText {
                            anchors.centerIn: parent
                            text: root.home.memberCount
                            font.family: Theme.monoFontFamily
                            color: Theme.onPrimary
                        }
                    }
                }
            }
            Loader {
                readonly property bool wanted: root.home.actions.includes("leaveRoom")
                visible: wanted
                active: wanted || item !== null
                sourceComponent: AppIconButton {
                    objectName: "leaveRoomAction"
                    glyph: "\ue879"
                    tooltip: "Leave room"
                    onClicked: root.home.leaveRoom()
                }
            }
            AppIconButton {
                objectName: "fullScreenButton"
                glyph: root.home.fullScreenGlyph
                tooltip: root.home.fullScreenTooltip
                onClicked: root.shell.toggleFullScreen()
            }
            Loader {
                readonly property bool wanted: root.home.actions.includes("profile")
                Layout.alignment: Qt.AlignVCenter
                visible: wanted
                active: wanted || item !== null
                sourceComponent: ProfilePill {
                    objectName: "profilePill"
                    label: root.home.profileLabel
                    pictureUrl: root.home.userPictureUrl
                    tooltip: root.home.profileTooltip
                    onClicked: roomDialogs.openProfile()
                }
            }
        }
    }

    ColumnLayout {
        id: bodyColumn
        enabled: !root.libraryCovers
        anchors.fill: parent
        anchors.leftMargin: root.home.bodyInset
        anchors.rightMargin: root.home.bodyInset
        anchors.topMargin: root.home.bodyVerticalInset
        anchors.bottomMargin: root.home.bodyVerticalInset
        spacing: 12

        // Made when an update is first offered, by address: the sign-in
        // form neither shows nor compiles it.
        Loader {
            visible: root.home.showUpdateBanner
            active: visible || item !== null
            Layout.fillWidth: true
            Component.onCompleted: setSource(Qt.resolvedUrl("UpdateBanner.qml"), { model: root.home })
        }
        Loader {
            id: body
            objectName: "homeBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The lobby comes with its notice (the room that was closed) and
            // keeps clear of it: laid over the lobby it would hide the
            // title and the rooms count until dismissed. The room is made
            // at once as a notice comes, and eased away as it goes: the
            // rooms would otherwise jump up under the pointer.
            Layout.topMargin: root.home.body === "lobby" ? noticeRoom : 0
            property real noticeRoom: 0
            readonly property real noticeWants: noticeBanner.visible ? noticeBanner.height + bodyColumn.spacing : 0
            onNoticeWantsChanged: {
                noticeEase.stop()
                if (noticeWants >= noticeRoom) {
                    noticeRoom = noticeWants
                } else {
                    noticeEase.to = noticeWants
                    noticeEase.start()
                }
            }
            Component.onCompleted: noticeRoom = noticeWants
            NumberAnimation {
                id: noticeEase
                target: body
                property: "noticeRoom"
                duration: 250
                easing.type: Easing.OutCubic
            }
            sourceComponent: {
                switch (root.home.body) {
                case "connect": return connectBody
                case "reconnect": return reconnectBody
                case "connecting": return connectingBody
                case "authenticating": return authenticatingBody
                case "lobby": return lobbyBody
                default: return roomBody
                }
            }
        }
    }

    // Over the body's top, never pushing it: a notice that comes while the
    // pointer is on its way to a control leaves the control where it was.
    // The lobby alone makes room for it (above).
    // Made when the first notice comes.
    Loader {
        id: noticeBanner
        visible: root.home.notice !== ""
        active: visible || item !== null
        enabled: !root.libraryCovers
        z: 2
        // Over the lobby, as wide as the lobby's content it heads.
        width: root.home.body === "lobby" ? Math.min(Theme.wideContentWidth, bodyColumn.width) : bodyColumn.width
        x: bodyColumn.x + (bodyColumn.width - width) / 2
        y: bodyColumn.y
        sourceComponent: ErrorBanner {
            id: noticeBannerView
            objectName: "noticeBanner"
            // Opaque, so the body under it does not show through.
            color: Qt.tint(Theme.surfaceContainerHigh, Qt.alpha(noticeBannerView.accent, 0.14))
            message: root.home.notice
            tone: root.home.noticeTone
            onDismissed: root.home.clearNotice()
        }
    }

    // The room's bottom navigation lies here; the room body places it.
    footer: Item {
        id: footerSlot
        objectName: "footerSlot"
        visible: root.home.showBottomNav
        implicitHeight: childrenRect.height
    }

    Component { id: connectBody; ConnectForm { id: connectFormView; form: root.viewModels.connectForm(connectFormView) } }
    // By address, so the sign-in form does not compile them (nor their
    // spinner).
    Component {
        id: reconnectBody
        Loader { Component.onCompleted: setSource(Qt.resolvedUrl("ReconnectCard.qml"), { model: root.home }) }
    }
    Component {
        id: connectingBody
        Loader { Component.onCompleted: setSource(Qt.resolvedUrl("StatusCard.qml"), { text: "Connecting…" }) }
    }
    Component {
        id: authenticatingBody
        Loader { Component.onCompleted: setSource(Qt.resolvedUrl("StatusCard.qml"), { text: "Authenticating…" }) }
    }
    // The lobby and the room are loaded by address, so the QML of either is
    // compiled only when it is first shown, not with the sign-in form.
    Component {
        id: lobbyBody
        Loader {
            objectName: "lobbyBodyLoader"
            Component.onCompleted: setSource(Qt.resolvedUrl("LobbyBody.qml"), { viewModels: root.viewModels })
        }
    }
    // On the room's scope, and on the next room's once this one is left.
    Component {
        id: roomBody
        Loader {
            objectName: "roomBodyLoader"
            readonly property RoomScope scope: root.viewModels.roomScope
            // The scope the body was made on: the change of the binding as
            // the loader is made must not make the room a second time.
            property RoomScope shownScope: null
            onScopeChanged: show()
            Component.onCompleted: show()
            function show() {
                if (scope === shownScope && (item || !scope))
                    return
                shownScope = scope
                // The same address again would not load anew.
                source = ""
                if (scope)
                    setSource(Qt.resolvedUrl("RoomBody.qml"),
                              { scope: scope, dialogs: roomDialogs, footerSlot: footerSlot })
            }
        }
    }

    RoomDialogs {
        id: roomDialogs
        viewModels: root.viewModels
        home: root.home
        pageStack: root.pageStack
    }

    Connections {
        target: root.home
        function onUpdateConfirmationRequested(title, text) {
            roomDialogs.askUpdate(title, text)
        }
    }

    // The full library page slides in from the right over the whole page,
    // app bar included, and under the window's popups and snack bar, which
    // the library's dialogs and reports use.
    Rectangle {
        id: libraryPage
        objectName: "libraryPage"
        parent: root
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        color: Theme.surface
        // On screen or sliding; still so while a page pushed over the home
        // screen (the linked accounts page an import asked for) hides it, so
        // the library keeps its tab and folder for the way back.
        readonly property bool slidIn: x < width
        visible: slidIn
        x: width
        z: 10
        function open() { state = "open" }
        states: State { name: "open"; PropertyChanges { target: libraryPage; x: 0 } }
        transitions: [
            Transition { to: "open"; NumberAnimation { property: "x"; duration: 260; easing.type: Easing.OutCubic } },
            Transition { from: "open"; NumberAnimation { property: "x"; duration: 200; easing.type: Easing.OutCubic } }
        ]
        function close() { state = "" }
        // Made as the page slides in, gone once it has slid out, as the
        // screen in it is.
        Loader {
            anchors.fill: parent
            active: libraryPage.slidIn
            sourceComponent: AppPage {
                objectName: "libraryRoutePage"
                title: "Library"
                onBack: libraryPage.close()
                // A screen of its own each time the page slides in, gone once
                // it has slid out.
                Loader {
                    objectName: "libraryPageScreen"
                    anchors.fill: parent
                    active: libraryPage.slidIn
                    sourceComponent: Item {
                        id: librarySlot
                        readonly property LibraryScreenController controller: root.viewModels.libraryScreen(librarySlot)
                        // Loaded by address, so the sign-in form does not compile
                        // the library's screens and editors.
                        Loader {
                            id: libraryScreen
                            anchors.fill: parent
                            Component.onCompleted: setSource(Qt.resolvedUrl("../Library/LibraryScreen.qml"),
                                                             { objectName: "libraryPageContent",
                                                               controller: librarySlot.controller })
                            Binding {
                                target: libraryScreen.item
                                when: libraryScreen.item !== null
                                property: "active"
                                // Sliding out, it is no longer the page in view.
                                value: libraryPage.state === "open"
                            }
                            Connections {
                                target: libraryScreen.item
                                function onLinkAccountsRequested() { roomDialogs.openLinkedAccounts() }
                            }
                        }
                    }
                }
            }
        }
    }
}
