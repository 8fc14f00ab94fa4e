import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Room
import Korvanta.Account
import Korvanta.Home

// The root screen: the app bar, the connection and update banners and the
// body the connection state picks (sign-in, status cards, lobby, room).
Page {
    id: root

    required property AppShell shell
    // The view-model factory: each view below asks it for its own model.
    // Its type is the composition's, above this module.
    required property QtObject viewModels
    // The window's page stack, where the sharing and linked-accounts pages go.
    property StackView pageStack: null
    // The queue panel factory the room's queue places use.
    property QtObject queuePanels: null
    readonly property HomeViewModel home: viewModels.home(root)

    objectName: "homeScreen"
    // The window's width, never the page's own: until the page is placed its
    // width follows its implicit width, which the layout picked here changes.
    Binding { target: root.home; property: "windowWidth"; value: root.Window.width }
    Binding { target: root.home; property: "fullScreen"; value: root.shell.fullScreen }

    background: Rectangle { color: Theme.surface }

    component BarButton: ToolButton {
        property string tip
        font.family: Theme.iconFontFamily
        font.pixelSize: 22
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelayMs
        ToolTip.text: tip
    }

    header: ToolBar {
        objectName: "appBar"
        background: Rectangle { color: Theme.surface }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8

            Rectangle {
                width: 28; height: 28; radius: 7
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    text: "\ue050"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: Theme.onPrimary
                }
            }
            Label {
                objectName: "productName"
                visible: !root.home.compact
                text: "Korvanta"
                font.pixelSize: Theme.titleMedium
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            Label {
                visible: root.home.inRoom && !root.home.compact
                text: "/"
                color: Theme.onSurfaceVariant
            }
            Label {
                objectName: "roomTitle"
                visible: root.home.inRoom
                Layout.fillWidth: true
                text: root.home.roomName
                elide: Text.ElideRight
                color: Theme.onSurface
                font.pixelSize: Theme.titleMedium
            }
            BarButton {
                objectName: "roomInfoButton"
                visible: root.home.inRoom && !root.home.compact
                text: "\ue88e"
                tip: "Room info — ID + QR to join"
                onClicked: roomDialogs.openRoomInfo()
            }
            Item { visible: !root.home.inRoom; Layout.fillWidth: true }

            BarButton {
                objectName: "libraryAction"
                visible: root.home.actions.includes("library")
                text: "\ue030"
                tip: "Library"
                onClicked: libraryPage.open()
            }
            BarButton {
                objectName: "aiCommandAction"
                visible: root.home.actions.includes("aiCommand")
                text: "\ue029"
                tip: "AI command"
                onClicked: roomDialogs.openAiCommand()
            }
            BarButton {
                objectName: "roomActionsMenu"
                visible: root.home.actions.includes("roomActions")
                text: "\ue5d4"
                tip: "Room actions"
                onClicked: roomMenu.popup()
                Menu {
                    id: roomMenu
                    objectName: "roomActionsMenuPopup"
                    readonly property DialogRoute route: root.viewModels.dialogRoute("room-actions", roomMenu)
                    MenuItem { text: "Room info"; onTriggered: roomDialogs.openRoomInfo() }
                    MenuItem { text: root.home.membersTooltip; onTriggered: roomDialogs.openMembers() }
                    MenuItem {
                        text: "Leave room"
                        Material.foreground: Theme.error
                        onTriggered: root.home.leaveRoom()
                    }
                }
            }
            BarButton {
                objectName: "membersAction"
                visible: root.home.actions.includes("members")
                text: root.home.membersBadgeShown ? "" : "\ue7ef"
                tip: root.home.membersTooltip
                onClicked: roomDialogs.openMembers()
                Rectangle {
                    objectName: "membersBadge"
                    visible: root.home.membersBadgeShown
                    anchors.centerIn: parent
                    width: 24; height: 24; radius: 12
                    color: Theme.primary
                    Label {
                        anchors.centerIn: parent
                        text: root.home.memberCount
                        font.family: Theme.monoFontFamily
                        color: Theme.onPrimary
                    }
                }
            }
            BarButton {
                objectName: "leaveRoomAction"
                visible: root.home.actions.includes("leaveRoom")
                text: "\ue879"
                tip: "Leave room"
                onClicked: root.home.leaveRoom()
            }
            BarButton {
                objectName: "fullScreenButton"
                text: root.home.fullScreenGlyph
                tip: root.home.fullScreenTooltip
                onClicked: root.shell.toggleFullScreen()
            }
            Button {
                objectName: "profilePill"
                visible: root.home.actions.includes("profile")
                flat: true
                text: root.home.profileLabel
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelayMs
                ToolTip.text: root.home.profileTooltip
                onClicked: roomDialogs.openProfile()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: root.home.bodyInset
        anchors.rightMargin: root.home.bodyInset
        anchors.topMargin: root.home.bodyVerticalInset
        anchors.bottomMargin: root.home.bodyVerticalInset
        spacing: 12

        ErrorBanner {
            objectName: "noticeBanner"
            visible: root.home.notice !== ""
            Layout.fillWidth: true
            message: root.home.notice
            tone: root.home.noticeTone
            onDismissed: root.home.clearNotice()
        }
        UpdateBanner {
            visible: root.home.showUpdateBanner
            Layout.fillWidth: true
            model: root.home
        }
        Loader {
            id: body
            objectName: "homeBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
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

    // The room's bottom navigation lies here; the room body places it.
    footer: Item {
        id: footerSlot
        objectName: "footerSlot"
        visible: root.home.showBottomNav
        implicitHeight: childrenRect.height
    }

    Component { id: connectBody; ConnectForm { id: connectFormView; form: root.viewModels.connectForm(connectFormView) } }
    Component { id: reconnectBody; ReconnectCard { model: root.home } }
    Component { id: connectingBody; StatusCard { text: "Connecting…" } }
    Component { id: authenticatingBody; StatusCard { text: "Authenticating…" } }
    // The lobby and the room are loaded by address, so the QML of either is
    // compiled only when it is first shown, not with the sign-in form.
    Component {
        id: lobbyBody
        Loader {
            objectName: "lobbyBodyLoader"
            Component.onCompleted: setSource(Qt.resolvedUrl("LobbyBody.qml"), { viewModels: root.viewModels })
        }
    }
    Component {
        id: roomBody
        Loader {
            objectName: "roomBodyLoader"
            Component.onCompleted: setSource(Qt.resolvedUrl("RoomBody.qml"),
                                             { viewModels: root.viewModels, queuePanels: root.queuePanels,
                                               dialogs: roomDialogs, footerSlot: footerSlot })
        }
    }

    RoomDialogs {
        id: roomDialogs
        viewModels: root.viewModels
        home: root.home
        pageStack: root.pageStack
        onUpdateRequested: root.home.requestUpdate()
    }

    AppDialog {
        id: updateDialog
        objectName: "updateDialog"
        readonly property DialogRoute route: root.viewModels.dialogRoute("update", updateDialog)
        modal: true
        anchors.centerIn: Overlay.overlay
        property string text
        // Given, not taken from the wrapped text, whose width follows the
        // dialog's: Qt reports that loop on the dialog's implicit width.
        contentWidth: 360
        Label { width: parent.width; wrapMode: Text.Wrap; text: updateDialog.text; color: Theme.onSurfaceVariant }
        footer: DialogButtonBox {
            background: Item {}
            Button { text: "Not now"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "Update now"; highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        // Any close but "Update now" is a no.
        onAccepted: root.home.answerUpdate(true)
        onRejected: root.home.answerUpdate(false)
    }
    Connections {
        target: root.home
        function onUpdateConfirmationRequested(title, text) {
            updateDialog.title = title
            updateDialog.text = text
            updateDialog.open()
        }
    }

    // The full library page slides in from the right until the library
    // screen takes its place.
    Rectangle {
        id: libraryPage
        objectName: "libraryPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        color: Theme.surface
        visible: x < width
        x: width
        z: 10
        function open() { state = "open" }
        states: State { name: "open"; PropertyChanges { target: libraryPage; x: 0 } }
        transitions: [
            Transition { to: "open"; NumberAnimation { property: "x"; duration: 260; easing.type: Easing.OutCubic } },
            Transition { from: "open"; NumberAnimation { property: "x"; duration: 200; easing.type: Easing.OutCubic } }
        ]
        ToolButton {
            text: "\ue5c4"
            font.family: Theme.iconFontFamily
            onClicked: libraryPage.state = ""
        }
        PanePlaceholder { anchors.fill: parent; title: "Library"; iconText: "\ue030" }
    }
}
