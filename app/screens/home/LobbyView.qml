import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Home

// The rooms on this server, a card to start one and a card to join by id.
Item {
    id: root

    required property LobbyViewModel lobby

    Binding { target: root.lobby; property: "width"; value: root.width }

    component ActionCard: AppCard {
        id: actionCard
        property string iconGlyph
        property string buttonGlyph
        property string title
        property string subtitle
        property string fieldLabel
        property string fieldGlyph
        property string buttonText
        property alias fieldText: field.text
        property string fieldName
        signal act()
        variant: "filled"
        Layout.fillWidth: true
        // Sized by its column, not by what it holds: the column follows the card's width.
        implicitWidth: 320
        implicitHeight: cardColumn.implicitHeight + 2 * inset
        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 10
            RowLayout {
                spacing: 10
                Icon { glyph: actionCard.iconGlyph; size: 22; color: Theme.accent }
                ColumnLayout {
                    spacing: 0
                    AppText { text: actionCard.title; font.pixelSize: Theme.titleSmall; font.weight: Font.DemiBold }
                    AppText { text: actionCard.subtitle; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                }
            }
            GridLayout {
                id: actionRow
                Layout.fillWidth: true
                columns: root.lobby.actionRowIsRow ? 2 : 1
                Binding { target: root.lobby; property: "actionRowWidth"; value: actionRow.width }
                AppTextField {
                    id: field
                    objectName: actionCard.fieldName
                    Layout.fillWidth: true
                    leadingGlyph: actionCard.fieldGlyph
                    placeholderText: actionCard.fieldLabel
                    onAccepted: actionCard.act()
                }
                AppButton {
                    Layout.fillWidth: parent.columns === 1
                    kind: "filled"
                    iconGlyph: actionCard.buttonGlyph
                    text: actionCard.buttonText
                    onClicked: actionCard.act()
                }
            }
        }
    }

    Component {
        id: actionsComponent
        ColumnLayout {
            spacing: 16
            ActionCard {
                fieldName: "roomNameField"
                iconGlyph: "\uf8eb"
                title: "Start room"
                subtitle: "This device opens the studio session."
                fieldLabel: "Room name"
                fieldGlyph: "\ueb4f" // meeting room
                buttonGlyph: "\ue145"
                buttonText: "Create"
                fieldText: root.lobby.roomName
                onFieldTextChanged: root.lobby.roomName = fieldText
                onAct: root.lobby.create()
            }
            ActionCard {
                fieldName: "roomIdField"
                iconGlyph: "\uea77"
                title: "Room ID"
                subtitle: "Paste an ID or invite link."
                fieldLabel: "Room ID or link"
                fieldGlyph: "\ue9ef" // tag (hash)
                buttonGlyph: "\uea77"
                buttonText: "Join"
                fieldText: root.lobby.joinText
                onFieldTextChanged: root.lobby.joinText = fieldText
                onAct: if (root.lobby.joinById()) root.forceActiveFocus()
            }
        }
    }

    // The header stays; the rooms scroll in a list that builds only the
    // cards on screen (a studio server can list many rooms). Narrow, the
    // action cards follow the rooms at the list's end.
    ColumnLayout {
        id: content
        objectName: "lobby"
        width: Math.min(Theme.wideContentWidth, root.width)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20

        GridLayout {
            Layout.fillWidth: true
            columns: root.lobby.headerIsRow ? 2 : 1
            // Its texts fill it: a layout grows no wider than its children allow,
            // and the pill belongs at the row's far end.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                AppText { Layout.fillWidth: true; text: "Rooms"; font.pixelSize: Theme.titleLarge; font.weight: Font.DemiBold }
                AppText { Layout.fillWidth: true; text: "Start or join a room on this studio server."; color: Theme.onSurfaceVariant }
            }
            Rectangle {
                objectName: "lobbyStatusPill"
                Layout.alignment: root.lobby.headerIsRow ? Qt.AlignRight | Qt.AlignTop : Qt.AlignLeft
                implicitWidth: pill.implicitWidth + 24
                implicitHeight: 32
                radius: 16
                color: Theme.surfaceContainerHigh
                Row {
                    id: pill
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { glyph: "\ueb4f"; size: 18; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        objectName: "lobbyStatusText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.lobby.statusPillText
                    }
                }
            }
        }

        // Placed by anchors, not by a row layout: the lobby turns narrow or
        // wide as it is made (after a sign-in), before it is shown, and a
        // layout misses the actions column hiding or showing then.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppListView {
                id: roomList
                objectName: "roomList"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width - (root.lobby.wide ? lobbyActions.width + 20 : 0)
                clip: true
                spacing: 10
                model: root.lobby.rooms
                reuseItems: true
                // Narrow, the action cards lie at the list's end, below the
                // fold: Tab onto one of their controls brings it into view.
                FocusInView { flickable: roomList }
                // A card taken out while it held the keyboard (its room
                // closed) hands it on to the card that comes into its place,
                // or the one before it at the end, not to the window, nor
                // kept by the card put aside for reuse, where Enter would
                // join the closed room. A card scrolled away leaves the
                // keyboard where it is. Tab from the cards goes on to the
                // action cards below them (narrow), made before the cards.
                KeyboardList { view: roomList; idRole: "roomId"; oneTabStop: true }
                header: ColumnLayout {
                    width: roomList.width
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 0
                        AppText { Layout.fillWidth: true; text: "Available rooms"; font.pixelSize: Theme.titleSmall }
                        AppText { objectName: "roomsCount"; text: root.lobby.roomsCountText; color: Theme.onSurfaceVariant; font.family: Theme.monoFontFamily }
                    }
                    AppCard {
                        objectName: "emptyRoomsCard"
                        visible: root.lobby.roomCount === 0
                        variant: "outlined"
                        implicitWidth: 320
                        implicitHeight: root.lobby.emptyCardMinHeight
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.lobby.emptyCardMinHeight
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            Icon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ueb4f"; size: 32; color: Theme.onSurfaceVariant }
                            AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "No active rooms" }
                            AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "Create a room to start a session."; color: Theme.onSurfaceVariant }
                        }
                    }
                    Item { implicitHeight: 0 }
                }
                delegate: Rectangle {
                    id: card
                    required property string roomId
                    required property string name
                    required property string memberText
                    required property bool live
                    required property int index
                    objectName: "roomCard-" + roomId
                    width: roomList.width
                    height: 64
                    radius: 8
                    // The pointer over a card lifts it a tone and rims it,
                    // so a row reads as the room a click joins.
                    readonly property bool hovered: cardHover.hovered
                    color: tap.pressed ? Theme.surfaceContainerHighest
                           : hovered ? Theme.surfaceContainerHigh : Theme.surfaceContainer
                    border.width: 1
                    border.color: hovered ? Theme.outline : "transparent"
                    Behavior on color { ColorAnimation { duration: 120 } }
                    HoverHandler { id: cardHover; cursorShape: Qt.PointingHandCursor }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 12
                        Icon { objectName: "roomCardIcon"; glyph: "\ueb4f"; color: Theme.accent }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText { objectName: "roomCardName"; Layout.fillWidth: true; text: card.name; font.weight: Font.DemiBold }
                            RowLayout {
                                spacing: 6
                                Rectangle { objectName: "liveDot"; width: 8; height: 8; radius: 4; color: card.live ? root.lobby.liveDotColor : Theme.onSurfaceVariant }
                                AppText { objectName: "roomCardMembers"; text: card.memberText; color: Theme.onSurfaceVariant; font.pixelSize: Theme.bodySmall }
                            }
                        }
                        Icon { glyph: "\ue5cc"; color: Theme.onSurfaceVariant }
                    }
                    // Every tap target takes the press for itself: a handler
                    // that only watches shares it with whatever lies under it,
                    // so a swatch picked on the profile sheet joined this room.
                    TapHandler { id: tap; gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.lobby.join(card.roomId) }
                    // Tab reaches each room in list order; Enter joins it.
                    activeFocusOnTab: true
                    Keys.onReturnPressed: root.lobby.join(card.roomId)
                    Keys.onEnterPressed: root.lobby.join(card.roomId)
                    onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    FocusRing { visible: card.activeFocus; controlRadius: card.radius }
                }
                footer: Column {
                    width: roomList.width
                    topPadding: root.lobby.wide ? 0 : 20
                    Loader {
                        width: parent.width
                        active: !root.lobby.wide
                        sourceComponent: actionsComponent
                    }
                }
            }

            Loader {
                id: lobbyActions
                objectName: "lobbyActions"
                active: root.lobby.wide
                visible: active
                anchors.right: parent.right
                anchors.top: parent.top
                width: 380
                sourceComponent: actionsComponent
            }
        }
    }
}
