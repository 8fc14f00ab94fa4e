import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// "Pick a folder" for an import: the root first, then the folder tree,
// opened down to the folder chosen last. Only "Import here" answers.
AppDrawer {
    id: sheet
    objectName: "importFolderSheet"

    required property LibraryImportFolderModel model

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: content.implicitHeight + 16
    modal: true
    interactive: true

    Connections {
        target: sheet.model
        function onFinished() { sheet.close() }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 0
        Item {
            Layout.fillWidth: true
            implicitHeight: 20
            Rectangle {
                anchors.centerIn: parent
                width: 32; height: 4; radius: 2
                color: Theme.onSurfaceVariant
                opacity: 0.4
            }
        }
        AppText {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: sheet.model ? sheet.model.title : ""
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }
        AppListView {
            id: list
            objectName: "importFolderList"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.preferredHeight: Math.min(contentHeight, (sheet.parent ? sheet.parent.height : 600) / 2)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.model ? sheet.model.rows : null
            delegate: Rectangle {
                id: row
                required property int index
                required property string key
                required property string label
                required property bool root
                required property int depth
                required property bool selected
                required property bool hasChildren
                required property bool expanded
                objectName: "importFolderRow-" + (root ? "root" : key)
                width: ListView.view.width
                implicitHeight: 40
                color: selected ? Theme.surfaceContainerHigh : "transparent"
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: sheet.model.select(row.key)
                }
                // The keyboard picks the folder as a tap does; Right and Left
                // open and close its branch as its arrow does.
                activeFocusOnTab: true
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                        sheet.model.select(row.key)
                    else if (row.hasChildren && ((event.key === Qt.Key_Right && !row.expanded)
                                                 || (event.key === Qt.Key_Left && row.expanded)))
                        sheet.model.toggle(row.key)
                    else
                        return
                    event.accepted = true
                }
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                FocusRing { objectName: "importFolderFocusRing"; visible: row.activeFocus; anchors.margins: 0; controlRadius: 4 }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8 + 16 * row.depth
                    anchors.rightMargin: 16
                    spacing: 0
                    Item {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        Icon {
                            objectName: "importFolderToggle"
                            anchors.centerIn: parent
                            visible: row.hasChildren
                            glyph: "\ue5cc"
                            size: 20
                            color: Theme.onSurfaceVariant
                            rotation: row.expanded ? 90 : 0
                            Behavior on rotation { NumberAnimation { duration: 120 } }
                        }
                        TapHandler {
                            enabled: row.hasChildren
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: sheet.model.toggle(row.key)
                        }
                    }
                    Icon {
                        glyph: row.root ? "\ue88a" : "\ue2c7"
                        size: 18
                        color: row.selected ? Theme.accent : Theme.onSurfaceVariant
                    }
                    AppText {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        text: row.label
                        font.pixelSize: Theme.bodyMedium
                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                        color: row.selected ? Theme.onSurface : Theme.onSurfaceVariant
                    }
                    Icon {
                        visible: row.selected
                        glyph: "\ue5ca"
                        size: 18
                        color: Theme.accent
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            spacing: 8
            Item { Layout.fillWidth: true }
            AppButton { objectName: "importFolderCancel"; text: "Cancel"; onClicked: sheet.close() }
            AppButton {
                objectName: "importHere"
                kind: "filled"
                text: "Import here"
                onClicked: sheet.model.importHere()
            }
        }
    }
}
