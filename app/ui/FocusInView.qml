import QtQuick

// Keeps the keyboard's place in sight in a scrolling view: when Tab (or
// Shift+Tab) moves the focus onto a control of `flickable`'s content that
// lies out of view, the view scrolls just far enough to show it. A control
// focused by the pointer is already where the user looks, so it is left alone.
QtObject {
    id: follower
    required property Flickable flickable
    // Room kept around the control, so its focus ring shows whole.
    property real margin: 8

    readonly property Item focused: flickable ? flickable.Window.activeFocusItem : null
    // After the focus has settled: the control says then how it got it.
    onFocusedChanged: Qt.callLater(follower.reveal)

    function reveal() {
        const item = focused
        const view = flickable
        if (!item || !view || item.visualFocus !== true) return
        let inside = false
        for (let up = item.parent; up; up = up.parent) {
            if (up === view.contentItem) { inside = true; break }
        }
        if (!inside) return
        const top = item.mapToItem(view.contentItem, 0, 0).y - margin
        const bottom = top + item.height + 2 * margin
        let y = view.contentY
        if (top < y) y = top
        else if (bottom > y + view.height) y = bottom - view.height
        const least = view.originY - view.topMargin
        const most = Math.max(least, view.originY + view.contentHeight + view.bottomMargin - view.height)
        view.contentY = Math.max(least, Math.min(y, most))
    }
}
