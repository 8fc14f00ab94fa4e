import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui

// The one panel for an empty list or screen, and for a screen that has
// nothing to show because something failed or the user is signed out: an
// icon disc, a title, an optional message and optional actions (the items
// placed inside it). A failure draws its icon in the error colour; the
// message stays in the readable muted tone.
Item {
    id: panel

    // A Material Icons code point.
    property string iconText: ""
    property string title: ""
    property string message: ""
    property bool compact: false
    property real maximumWidth: 360
    // The panel says something failed.
    property bool error: false
    // Whether the actions show (the items stay, as a right may come back).
    property bool showActions: true
    // Names under which views and their tests find the parts.
    property string titleName: "emptyStateTitle"
    property string messageName: "emptyStateMessage"
    property string actionsName: "emptyStateActions"
    default property alias actions: actionRow.data

    readonly property real inset: compact ? 12 : 20

    implicitWidth: Math.min(maximumWidth, column.implicitWidth + 2 * inset)
    implicitHeight: column.implicitHeight + 2 * inset

    // Shorter than what it says (a short window's pane), the panel scrolls
    // from its top rather than spilling over what lies above it.
    Flickable {
        id: scroller
        objectName: "emptyStateScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * panel.inset)
        interactive: contentHeight > height + 0.5
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        FocusInView { flickable: scroller }

        Column {
            id: column
            objectName: "emptyStateColumn"
            x: (scroller.width - width) / 2
            y: Math.max(panel.inset, (scroller.height - implicitHeight) / 2)
            width: Math.min(panel.width, panel.maximumWidth) - 2 * panel.inset

            Rectangle {
                objectName: "emptyStateDisc"
                anchors.horizontalCenter: parent.horizontalCenter
                width: panel.compact ? 48 : 72
                height: width
                radius: width / 2
                color: Theme.surfaceContainerHigh
                Icon {
                    anchors.centerIn: parent
                    glyph: panel.iconText
                    size: panel.compact ? 22 : 32
                    color: panel.error ? Theme.error : Theme.onSurfaceVariant
                }
            }
            Item { width: 1; height: panel.compact ? 10 : 14 }
            AppText {
                objectName: panel.titleName
                visible: panel.title !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: panel.title
                font.pixelSize: panel.compact ? Theme.titleSmall : Theme.titleMedium
                font.bold: true
                font.letterSpacing: -0.2
                color: Theme.onSurface
            }
            Item { visible: panel.message !== "" && panel.title !== ""; width: 1; height: 6 }
            AppText {
                objectName: panel.messageName
                visible: panel.message !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.4
                text: panel.message
                font.pixelSize: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            Item { visible: actionRow.visible; width: 1; height: panel.compact ? 12 : 16 }
            // The actions stand in one row while it fits; otherwise one under
            // another, each centred under the message (a wrapped flow would
            // leave its lines at the left).
            Grid {
                id: actionRow
                objectName: panel.actionsName
                readonly property var shown: {
                    const out = []
                    for (let i = 0; i < children.length; ++i)
                        if (children[i].visible) out.push(children[i])
                    return out
                }
                readonly property real rowWidth: {
                    let sum = 0
                    for (let i = 0; i < shown.length; ++i) sum += shown[i].implicitWidth + (i > 0 ? spacing : 0)
                    return sum
                }
                visible: panel.showActions && children.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                columns: rowWidth <= parent.width ? Math.max(1, shown.length) : 1
                horizontalItemAlignment: Grid.AlignHCenter
                spacing: 8
            }
        }
    }
}
