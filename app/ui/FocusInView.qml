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
    // The view was scrolled for the keyboard, as a user's own scroll would.
    signal scrolled()

    readonly property Item focused: flickable ? flickable.Window.activeFocusItem : null
    // After the focus has settled: the control says then how it got it. A
    // timer of its own goes with the follower, where a deferred call would
    // still run on a view already gone.
    onFocusedChanged: settle.restart()
    readonly property Timer settle: Timer {
        interval: 0
        onTriggered: follower.reveal()
    }

    function reveal() {
        const item = focused
        const view = flickable
        if (!item || !view) return
        // Controls say so by their visual focus, text fields by their reason.
        const byKeys = item.visualFocus === true || item.focusReason === Qt.TabFocusReason
                       || item.focusReason === Qt.BacktabFocusReason
        if (!byKeys) return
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
        const target = Math.max(least, Math.min(y, most))
        if (target === view.contentY) return
        view.contentY = target
        scrolled()
    }
}
