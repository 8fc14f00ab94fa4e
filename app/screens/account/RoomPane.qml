import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// The "Room" pane: header, actions, recovery card, members and the invite.
// The confirmations live in the dialogs the host opens from the signals.
Item {
    id: pane
    required property RoomPaneViewModel vm
    property real windowWidth: width
    // The window's dialog host: the member rows' menus open through it.
    property DialogHost dialogs: null
    // Around the content, inside the scrolling area.
    property real margin: 16
    signal confirmCloseRoom()
    signal confirmDisconnectOthers()

    Binding { target: pane.vm; property: "windowWidth"; value: pane.windowWidth }

    // A member leaving while their row holds the keyboard hands it on to the
    // row that takes their place (or the one before it, at the end), not to
    // the window.
    KeyboardList { view: memberRows; idRole: "connId" }

    AppText {
        anchors.centerIn: parent
        visible: !pane.vm.hasRoom
        text: "Join a room to see its members."
        color: Theme.onSurfaceVariant
    }

    ScrollView {
        id: scroller
        objectName: "roomPaneScroll"
        anchors.fill: parent
        visible: pane.vm.hasRoom
        contentWidth: availableWidth
        // Given, not measured by the view: the content sits inside the
        // margins, and the view's own measure would leave the last
        // margin's worth of the pane out of reach.
        contentHeight: content.implicitHeight + 2 * pane.margin
        FocusInView { flickable: scroller.contentItem }
        ColumnLayout {
            id: content
            objectName: "roomPaneContent"
            x: pane.margin
            y: pane.margin
            width: scroller.availableWidth - 2 * pane.margin
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                AppText {
                    Layout.fillWidth: true
                    text: pane.vm.roomName
                    font.pixelSize: Theme.titleLarge
                    font.bold: true
                }
                Rectangle {
                    implicitWidth: countText.implicitWidth + 16
                    implicitHeight: 24
                    radius: 12
                    color: Theme.surfaceContainerHigh
                    // Figures of one width, so the pill keeps its size as
                    // the count changes.
                    AppText {
                        id: countText
                        objectName: "memberCountPill"
                        anchors.centerIn: parent
                        text: pane.vm.memberCountText
                        font.family: Theme.monoFontFamily
                        font.pixelSize: Theme.labelMedium
                    }
                }
            }
            RoomActions { objectName: "roomActionsTop"; visible: pane.vm.compact }
            Rectangle {
                objectName: "recoveryCard"
                visible: pane.vm.showRecovery
                Layout.fillWidth: true
                implicitHeight: recovery.implicitHeight + 24
                radius: 12
                color: "transparent"
                border.color: Theme.outlineVariant
                Flow {
                    id: recovery
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 12
                    Icon { glyph: "\ue307"; size: 22; color: Theme.onSurfaceVariant }
                    AppText {
                        width: Math.min(420, recovery.width - 34)
                        text: pane.vm.recoveryText
                        wrapMode: Text.Wrap
                    }
                    AppButton {
                        objectName: "makeThisDeviceMaster"
                        visible: pane.vm.recoveryButton
                        kind: "filled"
                        iconGlyph: "\ue32d" // speaker
                        text: "Make this device master"
                        onClicked: pane.vm.makeThisDeviceMaster()
                    }
                }
            }
            // Not a row layout: one built while the pane is rebuilt kept the
            // width the button had before its label was measured, leaving
            // only its icon.
            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(membersTitle.implicitHeight,
                                         disconnectOthers.visible ? disconnectOthers.implicitHeight : 0)
                AppText {
                    id: membersTitle
                    anchors.left: parent.left
                    anchors.right: disconnectOthers.visible ? disconnectOthers.left : parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Members"
                    font.pixelSize: Theme.titleSmall
                    font.bold: true
                }
                AppButton {
                    id: disconnectOthers
                    objectName: "paneDisconnectOthers"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: pane.vm.showDisconnectOthers
                    kind: "text"
                    iconGlyph: "\ue7ad" // group remove
                    text: "Disconnect others"
                    onClicked: pane.confirmDisconnectOthers()
                }
            }
            // In a column of its own: rows a push removes leave a column at
            // once, while a layout would still lay them out.
            Column {
                id: memberColumn
                Layout.fillWidth: true
                Repeater {
                    id: memberRows
                    model: pane.vm.members
                    MemberRow {
                        width: memberColumn.width
                        members: pane.vm.members
                        dialogs: pane.dialogs
                    }
                }
            }
            AppText {
                text: "Invite"
                font.pixelSize: Theme.titleSmall
                font.bold: true
            }
            InviteSection {
                Layout.fillWidth: true
                joinLink: pane.vm.joinLink
                roomId: pane.vm.roomId
                serverBase: pane.vm.serverBase
                qrSize: Math.min(pane.vm.qrTileWidth, content.width)
                onCopyRoomId: pane.vm.copyRoomId()
            }
            RoomActions { objectName: "roomActionsBottom"; visible: !pane.vm.compact }
        }
    }

    component RoomActions: Flow {
        Layout.fillWidth: true
        spacing: 8
        AppButton {
            objectName: "paneLeaveRoom"
            kind: "outlined"
            iconGlyph: "\ue879" // leave
            text: "Leave room"
            onClicked: pane.vm.leaveRoom()
        }
        AppButton {
            objectName: "paneCloseRoom"
            kind: "outlined"
            destructive: true
            iconGlyph: "\ueffd" // door
            text: "Close room"
            onClicked: pane.confirmCloseRoom()
        }
    }
}
