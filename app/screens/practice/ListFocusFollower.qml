import QtQuick

// Scrolls a list of cards to the control inside it that takes the keyboard
// (Tab walks the cards' controls and the button under them), or its ring
// would be drawn out of sight.
QtObject {
    id: follower

    required property ListView list
    // The list was scrolled for the keyboard, as a user's own scroll would.
    signal scrolled()

    function follow() {
        const window = list.Window.window
        const item = window ? window.activeFocusItem : null
        let inside = item
        while (inside && inside !== list.contentItem) inside = inside.parent
        if (!inside) return
        const at = item.mapToItem(list, 0, 0, item.width, item.height)
        let y = list.contentY
        if (at.y < 0) y += at.y - 8
        else if (at.y + at.height > list.height) y += at.y + at.height - list.height + 8
        else return
        list.contentY = Math.max(list.originY - list.topMargin,
                                 Math.min(y, list.originY + list.contentHeight + list.bottomMargin - list.height))
        scrolled()
    }

    readonly property Connections watch: Connections {
        target: follower.list.Window.window
        function onActiveFocusItemChanged() { follower.follow() }
    }
}
