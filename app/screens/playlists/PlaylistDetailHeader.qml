import QtQuick
import QtQuick.Layouts
import Korvanta.Ui

// The head of a playlist view: the way back, the name (renamable when the
// view allows it), the song count and the view's one action. From 600 px it
// is one row; narrower, the action gets a line of its own under the title.
Item {
    id: header
    objectName: "playlistHeader"

    property string title: ""
    property string subtitle: ""
    property bool renamable: false
    // The action at the end (one item).
    default property alias action: actionSlot.data
    readonly property bool oneRow: width >= 600

    signal back()
    signal renamed(string name)
    // The name as it is typed in place; "" once committed or cancelled.
    signal drafted(string text)

    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppIconButton {
                objectName: "playlistBack"
                glyph: "\ue5c4"
                color: Theme.onSurface
                tooltip: "Back to playlists"
                onClicked: header.back()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                InlineRenameTitle {
                    objectName: "playlistTitle"
                    Layout.fillWidth: true
                    text: header.title
                    renamable: header.renamable
                    pixelSize: Theme.titleLarge
                    fontWeight: Font.Bold
                    onRenamed: (name) => header.renamed(name)
                    onDrafted: (text) => header.drafted(text)
                }
                AppText {
                    objectName: "playlistSubtitle"
                    Layout.fillWidth: true
                    text: header.subtitle
                    color: Theme.onSurfaceVariant
                }
            }
            Item {
                id: wideSlot
                objectName: "headerWideSlot"
                visible: header.oneRow
                implicitWidth: actionSlot.childrenRect.width
                implicitHeight: actionSlot.childrenRect.height
            }
        }
        Item {
            id: narrowSlot
            objectName: "headerNarrowSlot"
            visible: !header.oneRow
            Layout.alignment: Qt.AlignRight
            implicitWidth: actionSlot.childrenRect.width
            implicitHeight: actionSlot.childrenRect.height
        }
    }

    // One action item, moved between the two places.
    Item {
        id: actionSlot
        parent: header.oneRow ? wideSlot : narrowSlot
        width: childrenRect.width
        height: childrenRect.height
    }
}
