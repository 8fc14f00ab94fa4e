import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The library tab's pane: the breadcrumb (or the selection bar while
// selecting), a divider and the body, one virtualised list of rows. What
// each row shows and what a tap starts is the controller's.
Item {
    id: screen

    required property LibraryScreenController controller
    // Where relative cover addresses resolve.
    property string httpBase: ""

    Connections {
        target: screen.controller
        function onSearchFocusRequested() { searchField.forceActiveFocus() }
    }

    // The one item menu: its entries are the ones the controller prepared
    // for the row whose button was pressed.
    AppMenu {
        id: itemMenu
        objectName: "itemMenu"
        Instantiator {
            model: screen.controller.menu
            delegate: AppMenuItem {
                objectName: "menuEntry-" + model.value
                text: model.text
                onTriggered: screen.controller.chooseMenuEntry(model.value)
            }
            onObjectAdded: (index, object) => itemMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => itemMenu.removeItem(object)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The members whose libraries can be shown, above the pane.
        ListView {
            id: rail
            objectName: "libraryRail"
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 76 : 0
            Layout.topMargin: visible ? 8 : 0
            orientation: ListView.Horizontal
            leftMargin: 12
            rightMargin: 12
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: screen.controller.rail
            delegate: LibraryAvatar {
                objectName: "avatar-" + model.userId
                label: model.label
                name: model.displayName
                pictureUrl: model.pictureUrl
                shareLevel: model.shareLevel
                selected: model.selected
                isSelf: model.isSelf
                onTapped: screen.controller.selectRailUser(model.userId)
            }
        }

        RowLayout {
            objectName: "libraryToolbar"
            visible: !screen.controller.selectionMode
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            spacing: 2

            Item { Layout.fillWidth: true }
            // A list, not a repeater: actions that move between the buttons
            // and the menu come and go at their places.
            ListView {
                objectName: "toolbarButtons"
                Layout.preferredWidth: contentWidth
                Layout.preferredHeight: 40
                orientation: ListView.Horizontal
                interactive: false
                // Every action is made, so the list can be as wide as them.
                cacheBuffer: 1000
                model: screen.controller.toolbar
                delegate: AppIconButton {
                    objectName: "toolbar-" + model.actionId
                    visible: !model.inMenu
                    width: model.inMenu ? 0 : implicitWidth
                    height: 40
                    glyph: model.glyph
                    tooltip: model.tooltip
                    enabled: model.enabled
                    color: model.highlighted ? Theme.accent : Theme.onSurfaceVariant
                    onClicked: screen.controller.runToolbarAction(model.actionId)
                }
            }
            AppIconButton {
                objectName: "toolbarMenuButton"
                visible: screen.controller.toolbar.hasMenu
                glyph: "\ue5d4"
                tooltip: screen.controller.toolbar.menuTooltip
                enabled: screen.controller.toolbar.menuEnabled
                onClicked: toolbarMenu.popup()

                AppMenu {
                    id: toolbarMenu
                    Instantiator {
                        model: screen.controller.toolbar
                        delegate: AppMenuItem {
                            objectName: "toolbarMenu-" + model.actionId
                            text: model.text
                            enabled: model.enabled
                            visible: model.inMenu
                            height: model.inMenu ? implicitHeight : 0
                            onTriggered: screen.controller.runToolbarAction(model.actionId)
                        }
                        onObjectAdded: (index, object) => toolbarMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => toolbarMenu.removeItem(object)
                    }
                }
            }
        }

        TextField {
            id: searchField
            objectName: "librarySearchField"
            visible: screen.controller.searchFieldShown
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            placeholderText: "Search songs, artists, folders, BPM"
            text: screen.controller.searchText
            onTextEdited: screen.controller.searchText = text
            Keys.onEscapePressed: {
                screen.controller.clearSearch()
                focus = false
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 44

            RowLayout {
                objectName: "libraryCrumbs"
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 0
                visible: !screen.controller.selectionMode

                AppIconButton {
                    glyph: "\ue88a"
                    tooltip: "Root"
                    onClicked: screen.controller.openRoot()
                }
                Repeater {
                    model: screen.controller.crumbNames
                    delegate: RowLayout {
                        id: crumb
                        required property string modelData
                        required property int index
                        readonly property bool last: index === screen.controller.crumbNames.length - 1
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
                            onClicked: screen.controller.openFolder(screen.controller.crumbIds[crumb.index])
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                AppIconButton {
                    objectName: "searchToggle"
                    visible: !screen.controller.searchFieldShown
                    glyph: "\ue8b6"
                    size: 20
                    tooltip: "Search"
                    onClicked: screen.controller.toggleSearch()
                }
            }

            RowLayout {
                objectName: "selectionBar"
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 4
                visible: screen.controller.selectionMode

                AppIconButton {
                    glyph: "\ue5cd"
                    size: 20
                    tooltip: "Done selecting"
                    onClicked: screen.controller.exitSelection()
                }
                AppText {
                    objectName: "selectionTitle"
                    text: screen.controller.selectionTitle
                    font.pixelSize: Theme.titleSmall
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }
                AppIconButton {
                    glyph: "\ue162"
                    tooltip: "Select all in this folder"
                    enabled: !screen.controller.busy
                    onClicked: screen.controller.toggleSelectAllVisible()
                }
                AppIconButton {
                    objectName: "bulkAdd"
                    visible: screen.controller.bulkAddOffered
                    glyph: "\ue03b"
                    tooltip: "Add selected to the queue"
                    enabled: screen.controller.bulkEnabled
                    onClicked: screen.controller.addSelectedToQueue()
                }
                AppIconButton {
                    objectName: "bulkMove"
                    visible: screen.controller.bulkWriteOffered
                    glyph: "\ue2c8"
                    tooltip: "Move selected to…"
                    enabled: screen.controller.bulkEnabled
                    onClicked: screen.controller.moveSelected()
                }
                AppIconButton {
                    objectName: "bulkDelete"
                    visible: screen.controller.bulkWriteOffered
                    glyph: "\ue92e"
                    tooltip: "Delete selected"
                    enabled: screen.controller.bulkEnabled
                    color: Theme.error
                    onClicked: screen.controller.deleteSelected()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.outlineVariant
        }

        ListView {
            id: body
            objectName: "libraryBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            model: screen.controller.body
            onWidthChanged: screen.controller.setAvailableWidth(width)
            Component.onCompleted: screen.controller.setAvailableWidth(width)
            delegate: LibraryBodyRow {
                width: ListView.view.width
                controller: screen.controller
                httpBase: screen.httpBase
                onMenuRequested: itemMenu.popup()
            }
        }

        GlassActionButton {
            objectName: "randomSong"
            visible: screen.controller.randomSongOffered && !screen.controller.searching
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
            visible: !screen.controller.inRoom && !screen.controller.searching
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
}
