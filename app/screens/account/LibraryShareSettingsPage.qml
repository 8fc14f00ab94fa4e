import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Account

// "Library sharing": the profile default, its folders, and the override of
// the room the user is in. Every choice is one call and a fresh load.
AppPage {
    id: page
    required property ShareSettingsViewModel vm
    title: "Library sharing"

    AppEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, maximumWidth)
        visible: page.vm.signedOut
        iconText: "\ue7fd" // person
        messageName: "signedOutText"
        message: "Sign in to change library sharing."
    }
    BusyIndicator { anchors.centerIn: parent; visible: page.vm.progressShown; running: visible }
    AppText {
        anchors.centerIn: parent
        visible: page.vm.loadErrorShown
        text: page.vm.loadError
        color: Theme.error
    }

    // One list for the whole page, so that of a long folder tree only the
    // rows in view exist: the choices above and the room section below are
    // its header and footer.
    // Below this width a folder's levels go under its name, which keeps
    // the row's width.
    readonly property bool stackedRows: pageList.width < 480
    AppListView {
        id: pageList
        objectName: "sharingList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        visible: page.vm.settingsShown
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusInView { flickable: pageList }
        model: page.vm.folderListShown ? page.vm.folders : null
        header: ColumnLayout {
            width: pageList.width
            spacing: 12
            AppText { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "When you join a room, who can see your library by default?"; color: Theme.onSurfaceVariant }
            OptionBox {
                objectName: "scopeOptions"
                optionName: "scopeOption"
                options: [
                    { value: 0, title: "Don't share", subtitle: "Other room members can't see your library.", glyph: "\ue897" },
                    { value: 1, title: "Share whole library", subtitle: "Members of any room you join can browse it.", glyph: "\ue2c7" },
                    { value: 2, title: "Share specific folders", subtitle: "Only the folders you pick below are visible. Subfolders are included.", glyph: "\ue2c8" }
                ]
                current: page.vm.scope
                busy: page.vm.busy
                writeUnder: 1
                writeOn: page.vm.writeDefault
                writeSubtitle: "Members can rename, move, and delete tracks and folders."
                onChosen: (value) => page.vm.chooseScope(value)
                onWriteToggled: (on) => page.vm.setWriteDefault(on)
            }
            AppText { visible: page.vm.grantsShown; text: "Folders to share"; font.bold: true }
            FolderGrants {
                objectName: "emptyFolders"
                visible: page.vm.emptyFoldersShown
                Layout.fillWidth: true
                hasFolders: false
            }
        }
        delegate: FolderRow {
            width: pageList.width
            busy: page.vm.busy
            onLevelChosen: (folderId, level) => page.vm.setFolderLevel(folderId, level)
        }
        footer: ColumnLayout {
            width: pageList.width
            spacing: 12
            Loader {
                Layout.fillWidth: true
                active: page.vm.roomSection !== null
                // A loader keeps the size of the section it let go: out of
                // the layout, the page ends where its content does.
                visible: active
                sourceComponent: RoomSection { section: page.vm.roomSection }
            }
            Rectangle {
                visible: page.vm.errorText.length > 0
                Layout.fillWidth: true
                implicitHeight: errorRow.implicitHeight + 16
                radius: 8
                color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.12)
                RowLayout {
                    id: errorRow
                    anchors.fill: parent; anchors.margins: 8
                    Icon { glyph: "\ue000"; size: 20; color: Theme.error }
                    AppText { objectName: "errorText"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: page.vm.errorText; color: Theme.error }
                }
            }
        }
    }

    component OptionBox: Rectangle {
        id: box
        property var options: []
        property string optionName
        property int current: 0
        property bool busy: false
        property int writeUnder: -1
        property bool writeOn: false
        property string writeSubtitle
        signal chosen(int value)
        signal writeToggled(bool on)
        Layout.fillWidth: true
        implicitHeight: optionColumn.implicitHeight
        radius: 12
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant
        ColumnLayout {
            id: optionColumn
            width: parent.width
            spacing: 0
            Repeater {
                model: box.options
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Hairline { visible: index > 0; Layout.fillWidth: true; height: 1 }
                    AppRadioButton {
                        id: choice
                        objectName: box.optionName + modelData.value
                        Layout.fillWidth: true
                        checked: box.current === modelData.value
                        enabled: !box.busy
                        text: modelData.title
                        // The press checks the button and so ends its binding;
                        // it is put back, so the page shows what the server
                        // holds, a refused choice included.
                        onClicked: {
                            box.chosen(modelData.value)
                            checked = Qt.binding(() => box.current === modelData.value)
                        }
                    }
                    // Under its title, against it: the radio's touch height leaves a band under the label.
                    AppText { objectName: box.optionName + "Help" + modelData.value; Layout.topMargin: -12; Layout.leftMargin: choice.contentItem.x + choice.contentItem.leftPadding; Layout.rightMargin: 12; Layout.bottomMargin: 8; Layout.fillWidth: true; wrapMode: Text.Wrap; text: modelData.subtitle; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    ColumnLayout {
                        visible: box.current === box.writeUnder && modelData.value === box.writeUnder
                        Layout.leftMargin: 48
                        Layout.rightMargin: 12
                        Layout.fillWidth: true
                        AppSwitch {
                            objectName: box.optionName + "Write" + modelData.value
                            text: "Allow others to edit"
                            checked: box.writeOn
                            enabled: !box.busy
                            // As the choices above: back to what the server holds.
                            onToggled: {
                                box.writeToggled(checked)
                                checked = Qt.binding(() => box.writeOn)
                            }
                        }
                        AppText { objectName: box.optionName + "WriteHelp" + modelData.value; visible: box.writeSubtitle.length > 0; Layout.fillWidth: true; wrapMode: Text.Wrap; text: box.writeSubtitle; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    }
                }
            }
        }
    }

    component FolderGrants: Rectangle {
        id: grants
        property FolderGrantListModel rows: null
        property bool hasFolders: false
        property bool busy: false
        signal levelChosen(string folderId, int level)
        implicitHeight: hasFolders ? list.implicitHeight : 56
        radius: 12
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant
        RowLayout {
            visible: !grants.hasFolders
            anchors.centerIn: parent
            Icon { glyph: "\ue2cc"; size: 20; color: Theme.onSurfaceVariant }
            AppText { text: "You have no folders yet — create one in the library."; color: Theme.onSurfaceVariant }
        }
        AppListView {
            id: list
            visible: grants.hasFolders
            width: parent.width
            implicitHeight: contentHeight
            interactive: false
            model: grants.rows
            delegate: FolderRow {
                width: ListView.view.width
                busy: grants.busy
                onLevelChosen: (folderId, level) => grants.levelChosen(folderId, level)
            }
        }
    }

    component RoomSection: ColumnLayout {
        id: section
        required property RoomShareSectionViewModel section
        spacing: 8
        // Apart from the box above it, whose rounded edge it would cut.
        Hairline { objectName: "roomSectionDivider"; Layout.fillWidth: true; Layout.topMargin: 12; height: 1 }
        BusyIndicator { visible: section.section.loading; running: visible; Layout.topMargin: 12; Layout.bottomMargin: 12 }
        // The room's name is anyone's text: it wraps inside the page rather
        // than widening the section past it.
        AppText { visible: section.section.loadError.length > 0; Layout.fillWidth: true; wrapMode: Text.Wrap; text: section.section.loadError; color: Theme.error }
        AppText { objectName: "roomSectionTitle"; visible: !section.section.loading; Layout.fillWidth: true; wrapMode: Text.Wrap; text: section.section.title; font.bold: true }
        AppText { visible: !section.section.loading; Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Override your profile default just for this room."; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
        OptionBox {
            optionName: "modeOption"
            visible: section.section.optionsShown
            options: [
                { value: 0, title: "Use my profile default", subtitle: section.section.useProfileSubtitle, glyph: "\ue7fd" },
                { value: 1, title: "Don't share for this room", subtitle: "Hides your library from this room only.", glyph: "\ue897" },
                { value: 2, title: "Share whole library here", subtitle: "Visible to every member of this room.", glyph: "\ue2c7" },
                { value: 3, title: "Share specific folders here", subtitle: "Only the folders you pick below.", glyph: "\ue2c8" }
            ]
            current: section.section.mode
            busy: section.section.busy
            writeUnder: 2
            writeOn: section.section.write
            onChosen: (value) => section.section.setMode(value)
            onWriteToggled: (on) => section.section.setWrite(on)
        }
        FolderGrants {
            visible: section.section.grantsShown
            Layout.fillWidth: true
            rows: section.section.folders
            hasFolders: section.section.hasFolders
            busy: section.section.busy
            onLevelChosen: (folderId, level) => section.section.setFolderLevel(folderId, level)
        }
        AppText { visible: section.section.errorText.length > 0; Layout.fillWidth: true; wrapMode: Text.Wrap; text: section.section.errorText; color: Theme.error }
    }

    // One folder and its three levels: beside its name, or under it on a
    // narrow page, in line with the name.
    component FolderRow: GridLayout {
        id: folderRow
        required property string folderId
        required property string name
        required property real indent
        required property int level
        property bool busy: false
        signal levelChosen(string folderId, int level)
        objectName: "folderRow-" + folderId
        columns: page.stackedRows ? 3 : 4
        columnSpacing: 8
        rowSpacing: 0
        height: page.stackedRows ? 48 + 44 : 48
        Item { Layout.preferredWidth: folderRow.indent }
        Icon { glyph: "\ue2c7"; size: 20; color: Theme.onSurfaceVariant }
        AppText {
            objectName: "folderName"
            Layout.fillWidth: true
            text: folderRow.name
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        AppSegmented {
            objectName: "levels"
            Layout.rightMargin: 8
            Layout.column: page.stackedRows ? 2 : 3
            Layout.row: page.stackedRows ? 1 : 0
            Layout.bottomMargin: page.stackedRows ? 8 : 0
            model: ["Off", "Read", "Write"]
            currentIndex: folderRow.level
            enabled: !folderRow.busy
            onActivated: (index) => folderRow.levelChosen(folderRow.folderId, index)
        }
    }
}
