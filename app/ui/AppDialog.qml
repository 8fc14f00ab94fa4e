import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui

// A dialog on the app's own surface: drawn here rather than by the style,
// whose shadowed surface needs a shader the software renderer lacks and
// whose grey title bar does not follow the theme. It lies in the window's
// overlay, so its scrim darkens the whole window. It owns its frame: the
// title, the room around the content (24 px at the sides) and the footer,
// whose actions (AppButtons, listed in `buttons`, the dismissing one first)
// sit at its right, 24 px from the side and 20 px from the bottom. A dialog
// declares its content and its buttons, never margins of its own.
Dialog {
    id: dialog
    parent: Overlay.overlay
    // The style's controls inside take their surface colour from here.
    Material.background: Theme.surfaceContainerHigh
    Material.theme: Material.Dark
    Overlay.modal: Rectangle { color: Theme.scrim }
    Overlay.modeless: Rectangle { color: Theme.scrim }
    background: Rectangle { color: Theme.surfaceContainerHigh; radius: 16 }

    // The footer's actions, left to right.
    property list<Item> buttons

    // A dialog takes the keyboard as it opens, as on a desktop: Tab walks
    // its controls, Esc closes it and Enter confirms it.
    focus: true
    // Enter anywhere in the dialog presses this button when its focused
    // control leaves the key alone: the last action by default, the
    // confirming one. A dialog names another, or none where a stray Enter
    // must not answer it (a lone Cancel, a step that cannot be taken back);
    // a hidden, disabled or destructive one takes no Enter (see
    // DialogKeys), nor does a busy dialog.
    property Item defaultButton: buttons.length > 0 ? buttons[buttons.length - 1] : null
    property bool busy: false
    readonly property DialogKeys dialogKeys: DialogKeys {
        target: dialog.contentItem ? dialog.contentItem.parent : null
        dialog: dialog
        button: dialog.defaultButton
        busy: dialog.busy
    }
    readonly property int sidePadding: 24
    readonly property int frameBottom: 20

    leftPadding: sidePadding
    rightPadding: sidePadding
    topPadding: title !== "" || subtitle !== "" ? 8 : 24
    // The room it keeps once its content is shorter lies under the body,
    // above the footer: the body stands at the top as it did, not spread
    // over the room by its layout.
    readonly property real baseBottomPadding: buttons.length > 0 ? 8 : frameBottom
    bottomPadding: baseBottomPadding + Math.max(0, placement.height - naturalHeight)
    // Its height without that room, as the style adds it up.
    readonly property real naturalHeight: contentHeight + topPadding + baseBottomPadding
        + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
        + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0)

    // On its way out it takes no press: the click that follows Esc or a
    // close reaches what lies under it (a sheet sliding away included),
    // however soon it comes, where it still fades out too (the overlay
    // keeps a press inside a closing popup for it unless its item holds no
    // point). As it was when it opens again.
    property bool modalWhenOpen: false
    readonly property QtObject holdsNoPoint: QtObject { function contains(point: point): bool { return false } }
    onAboutToHide: {
        modalWhenOpen = modal
        modal = false
        enabled = false
        if (contentItem && contentItem.parent) contentItem.parent.containmentMask = holdsNoPoint
    }
    // Every dialog keeps its buttons where they showed: it opens a third of
    // the way down the free space, keeps that top and grows downwards, and
    // never shrinks while open, so a press aimed at a button never lands
    // where the dialog no longer is (see DialogPlacement). A body taller
    // than the window scrolls inside it. A dialog sets its width, never its
    // place or its height.
    readonly property DialogPlacement placement: DialogPlacement {
        windowHeight: dialog.parent ? dialog.parent.height : 0
        naturalHeight: dialog.naturalHeight
    }
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: placement.top
    height: placement.height

    // A body taller than the room the window leaves scrolls between the
    // header and the footer, so the footer's actions stay in reach and every
    // control of the body can be brought into sight by the wheel or by Tab.
    // A body that scrolls itself (a list, a flickable, a scroll view) is
    // left as it is; any other is put, as the dialog is made, in the frame's
    // own scroll, so a dialog never needs to ask for one.
    readonly property Component bodyScroll: Component {
        Flickable {
            id: scroll
            objectName: "dialogBodyScroll"
            required property Item body
            // What the body asks for, reckoned as the dialog reckons a body
            // it holds: its own implicit size, else its one child's (the
            // content declared in place).
            readonly property Item onlyChild: body && body.children.length === 1 ? body.children[0] : null
            readonly property real bodyWidth: !body ? 0
                : body.implicitWidth > 0 ? body.implicitWidth : onlyChild ? onlyChild.implicitWidth : 0
            readonly property real bodyHeight: !body ? 0
                : body.implicitHeight > 0 ? body.implicitHeight : onlyChild ? onlyChild.implicitHeight : 0
            implicitWidth: bodyWidth
            implicitHeight: bodyHeight
            contentWidth: width
            contentHeight: bodyHeight
            // Still while it all shows: a drag on a slider is never taken
            // for a scroll, and the focus rings at its edges are not cut.
            interactive: contentHeight > height + 0.5
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            // In the room at the body's right, clear of its controls.
            ScrollBar.vertical: ScrollBar {
                parent: scroll.parent
                anchors.top: scroll.top
                anchors.bottom: scroll.bottom
                anchors.left: scroll.right
                anchors.leftMargin: Math.max(0, (dialog.rightPadding - width) / 2)
                policy: scroll.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }
            FocusInView { flickable: scroll }
        }
    }
    Component.onCompleted: {
        const body = contentItem
        if (!body || body instanceof Flickable || body instanceof ScrollView) return
        const scroll = bodyScroll.createObject(body.parent, { body: body })
        contentItem = scroll
        // The dialog lets go of the body it held; the scroll takes it, as
        // wide as the scroll and as tall as it asks.
        body.parent = scroll.contentItem
        body.x = 0
        body.y = 0
        body.width = Qt.binding(() => scroll.width)
        body.height = Qt.binding(() => scroll.bodyHeight)
        body.visible = true
    }
    onOpened: placement.opened()
    onClosed: placement.hidden()
    onAboutToShow: {
        dialogKeys.orderForTab(header, contentItem, footer)
        placement.showing()
        if (modalWhenOpen) modal = true
        enabled = true
        if (contentItem && contentItem.parent) contentItem.parent.containmentMask = null
    }
    // The actions stand in one row while they fit; on a narrow window they
    // stand one under another, at the right, in the same order (the order
    // Tab walks them).
    footer: Item {
        objectName: "dialogFooter"
        visible: dialog.buttons.length > 0
        implicitWidth: actions.rowWidth + 2 * dialog.sidePadding
        implicitHeight: actions.implicitHeight + 8 + dialog.frameBottom
        Grid {
            id: actions
            objectName: "dialogActions"
            readonly property var shown: {
                const out = []
                for (let i = 0; i < dialog.buttons.length; ++i)
                    if (dialog.buttons[i].visible) out.push(dialog.buttons[i])
                return out
            }
            readonly property real rowWidth: {
                let sum = 0
                for (let i = 0; i < shown.length; ++i) sum += shown[i].implicitWidth + (i > 0 ? spacing : 0)
                return sum
            }
            anchors.right: parent.right
            anchors.rightMargin: dialog.sidePadding
            anchors.top: parent.top
            anchors.topMargin: 8
            columns: rowWidth <= parent.width - 2 * dialog.sidePadding ? Math.max(1, shown.length) : 1
            horizontalItemAlignment: Grid.AlignRight
            spacing: 8
            children: dialog.buttons
        }
    }
    // The header: the title, a line under it and a glyph tile before it when
    // the dialog has them, and a close button beside the title where the
    // dialog wants one (a settings sheet).
    property string subtitle: ""
    property string headerGlyph: ""
    property bool showClose: false
    property string titleName: "dialogTitle"
    property string subtitleName: "dialogSubtitle"
    header: Item {
        objectName: "dialogHeader"
        visible: dialog.title !== "" || dialog.subtitle !== ""
        implicitWidth: headerRow.implicitWidth + 2 * dialog.sidePadding
        implicitHeight: headerRow.implicitHeight + 24 + 8
        RowLayout {
            id: headerRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: dialog.sidePadding
            anchors.rightMargin: dialog.showClose ? 12 : dialog.sidePadding
            anchors.topMargin: 24
            spacing: 12
            Rectangle {
                visible: dialog.headerGlyph !== ""
                Layout.alignment: Qt.AlignTop
                implicitWidth: 32
                implicitHeight: 32
                radius: 8
                color: Theme.primaryContainer
                Icon { anchors.centerIn: parent; glyph: dialog.headerGlyph; size: 18; color: Theme.onPrimaryContainer }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
                AppText {
                    objectName: dialog.titleName
                    Layout.fillWidth: true
                    text: dialog.title
                    wrapMode: Text.Wrap
                    // A title naming something (a folder, a playlist) can hold
                    // a name of hundreds of characters: past three lines it is
                    // elided, and the message and the actions keep their room.
                    maximumLineCount: 3
                    font.pixelSize: Theme.titleLarge
                    font.weight: Font.DemiBold
                }
                AppText {
                    objectName: dialog.subtitleName
                    visible: dialog.subtitle !== ""
                    Layout.fillWidth: true
                    text: dialog.subtitle
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.bodySmall
                }
            }
            AppIconButton {
                objectName: "dialogClose"
                visible: dialog.showClose
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: -8
                glyph: "\ue5cd"
                tooltip: "Close"
                onClicked: dialog.close()
            }
        }
    }
}
