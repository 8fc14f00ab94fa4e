import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Home

// The rooms on this server, a card to start one and a card to join by id.
Item {
    id: root

    required property var viewModels
    readonly property LobbyViewModel lobby: viewModels.lobby(root)

    onWidthChanged: lobby.width = width
    Component.onCompleted: lobby.width = width

    component ActionCard: AppCard {
        id: actionCard
        property string iconText
        property string title
        property string subtitle
        property string fieldLabel
        property string buttonText
        property alias fieldText: field.text
        property string fieldName
        signal act()
        variant: "filled"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 10
            RowLayout {
                spacing: 10
                Text { text: actionCard.iconText; font.family: Theme.iconFontFamily; font.pixelSize: 22; color: Theme.primary }
                ColumnLayout {
                    spacing: 0
                    Label { text: actionCard.title; font.pixelSize: Theme.titleSmall; font.weight: Font.DemiBold; color: Theme.onSurface }
                    Label { text: actionCard.subtitle; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: root.lobby.actionRowIsRow(width) ? 2 : 1
                TextField {
                    id: field
                    objectName: actionCard.fieldName
                    Layout.fillWidth: true
                    placeholderText: actionCard.fieldLabel
                    onAccepted: actionCard.act()
                }
                Button {
                    Layout.fillWidth: parent.columns === 1
                    highlighted: true
                    text: actionCard.buttonText
                    onClicked: actionCard.act()
                }
            }
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: Math.max(height, content.implicitHeight)
        clip: true

        ColumnLayout {
            id: content
            objectName: "lobby"
            width: Math.min(1120, scroll.width)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20

            GridLayout {
                Layout.fillWidth: true
                columns: root.lobby.headerIsRow ? 2 : 1
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label { text: "Rooms"; font.pixelSize: Theme.titleLarge; font.weight: Font.DemiBold; color: Theme.onSurface }
                    Label { text: "Start or join a room on this studio server."; color: Theme.onSurfaceVariant }
                }
                Rectangle {
                    objectName: "lobbyStatusPill"
                    Layout.alignment: root.lobby.headerIsRow ? Qt.AlignRight | Qt.AlignTop : Qt.AlignLeft
                    implicitWidth: pill.implicitWidth + 24
                    implicitHeight: 32
                    radius: 16
                    color: Theme.surfaceContainerHigh
                    Label {
                        id: pill
                        anchors.centerIn: parent
                        text: "\ue7ef  " + root.lobby.statusPillText
                        color: Theme.onSurface
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: root.lobby.wide ? 2 : 1
                columnSpacing: 20
                rowSpacing: 20

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: "Available rooms"; font.pixelSize: Theme.titleSmall; color: Theme.onSurface }
                        Label { objectName: "roomsCount"; text: root.lobby.roomsCountText; color: Theme.onSurfaceVariant; font.family: Theme.monoFontFamily }
                    }
                    AppCard {
                        objectName: "emptyRoomsCard"
                        visible: root.lobby.roomCount === 0
                        variant: "outlined"
                        Layout.fillWidth: true
                        Layout.minimumHeight: root.lobby.emptyCardMinHeight
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\ue7ef"; font.family: Theme.iconFontFamily; font.pixelSize: 32; color: Theme.onSurfaceVariant }
                            Label { anchors.horizontalCenter: parent.horizontalCenter; text: "No active rooms"; color: Theme.onSurface }
                            Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Create a room to start a session."; color: Theme.onSurfaceVariant }
                        }
                    }
                    Repeater {
                        model: root.lobby.rooms
                        delegate: AppCard {
                            required property string roomId
                            required property string name
                            required property string memberText
                            required property bool live
                            objectName: "roomCard-" + roomId
                            variant: "filled"
                            tappable: true
                            Layout.fillWidth: true
                            RowLayout {
                                width: parent.width
                                spacing: 12
                                Text { text: "\ue7ef"; font.family: Theme.iconFontFamily; font.pixelSize: 24; color: Theme.primary }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label { Layout.fillWidth: true; text: name; elide: Text.ElideRight; color: Theme.onSurface; font.weight: Font.DemiBold }
                                    RowLayout {
                                        spacing: 6
                                        Rectangle { width: 8; height: 8; radius: 4; color: live ? "#34D399" : Theme.onSurfaceVariant }
                                        Label { text: memberText; color: Theme.onSurfaceVariant; font.pixelSize: Theme.bodySmall }
                                    }
                                }
                                Text { text: "\ue5cc"; font.family: Theme.iconFontFamily; font.pixelSize: 24; color: Theme.onSurfaceVariant }
                            }
                            TapHandler { onTapped: root.lobby.join(roomId) }
                        }
                    }
                }

                ColumnLayout {
                    Layout.preferredWidth: root.lobby.wide ? 380 : -1
                    Layout.fillWidth: !root.lobby.wide
                    Layout.alignment: Qt.AlignTop
                    spacing: 16
                    ActionCard {
                        id: createCard
                        fieldName: "roomNameField"
                        iconText: "\ue88a"
                        title: "Start room"
                        subtitle: "This device opens the studio session."
                        fieldLabel: "Room name"
                        buttonText: "+ Create"
                        onFieldTextChanged: root.lobby.roomName = fieldText
                        onAct: root.lobby.create()
                    }
                    ActionCard {
                        id: joinCard
                        fieldName: "roomIdField"
                        iconText: "\uea77"
                        title: "Room ID"
                        subtitle: "Paste an ID or invite link."
                        fieldLabel: "Room ID or link"
                        buttonText: "Join"
                        fieldText: root.lobby.joinText
                        onFieldTextChanged: root.lobby.joinText = fieldText
                        onAct: if (root.lobby.joinById()) root.forceActiveFocus()
                    }
                }
            }
        }
    }
}
