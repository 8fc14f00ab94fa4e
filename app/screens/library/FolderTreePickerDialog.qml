import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// "Move to…" for a copy into a library: the top level, then the folder tree,
// every folder collapsed at first. A tap on a row answers; the chevron only
// opens or closes its folder. Cancel, Esc and the scrim answer nothing.
AppDialog {
    id: dialog
    objectName: "folderTreePicker"

    required property LibraryFolderTreePickerModel model
    defaultButton: null // a lone Cancel: Enter answers nothing

    modal: true
    width: Math.min(400, (Overlay.overlay ? Overlay.overlay.width : 400) - 48)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: dialog.model ? dialog.model.title : ""

    Connections {
        target: dialog.model
        function onFinished() { dialog.close() }
    }

    contentItem: AppListView {
        id: list
        objectName: "folderTreeList"
        implicitHeight: Math.max(240, Math.min(460, (Overlay.overlay ? Overlay.overlay.height : 600) * 0.6))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.model ? dialog.model.rows : null
        delegate: Item {
            id: row
            required property int index
            required property string key
            required property string label
            required property bool root
            required property int depth
            required property bool hasChildren
            required property bool expanded
            objectName: "folderTreeRow-" + (root ? "top" : key)
            width: ListView.view.width
            implicitHeight: 40
            HoverHandler { id: rowHover }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: rowHover.hovered ? Theme.surfaceContainerHigh : "transparent"
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: dialog.model.choose(row.key)
            }
            // The keyboard chooses the folder as a tap does; Right and Left
            // open and close its branch as its arrow does.
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                    dialog.model.choose(row.key)
                else if (row.hasChildren && ((event.key === Qt.Key_Right && !row.expanded)
                                             || (event.key === Qt.Key_Left && row.expanded)))
                    dialog.model.toggle(row.key)
                else
                    return
                event.accepted = true
            }
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
            FocusRing { objectName: "folderTreeFocusRing"; visible: row.activeFocus; anchors.margins: 0; controlRadius: 6 }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: row.depth * 20 + 4
                anchors.rightMargin: 8
                spacing: 0
                Item {
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 40
                    Icon {
                        objectName: "folderTreeToggle"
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
                        onTapped: dialog.model.toggle(row.key)
                    }
                }
                Icon {
                    glyph: row.root ? "\ue88a" : "\ue2c7"
                    size: 18
                    color: Theme.onSurfaceVariant
                }
                AppText {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    text: row.label
                }
            }
        }
    }

    buttons: [
        AppButton { objectName: "folderTreeCancel"; text: "Cancel"; onClicked: dialog.close() }
    ]
}
