import QtQuick
import Korvanta.Ui
import Korvanta.Library

// What every row of the library's body shares, whatever its kind: its key,
// its place in the list and how it comes into view. Each kind draws its own
// parts in its own delegate (LibraryBodyRows), so the list reuses a row only
// for another of the same kind, and a reused row rebinds what it has rather
// than building another kind's parts. A focus scope: whether the keyboard's
// focus is in the row, on any of its parts, is the row's own `focus`.
FocusScope {
    id: row

    required property LibraryScreenController controller
    property string httpBase: ""

    required property string kind
    required property string rowKey

    // Kept by the list for reuse, out of sight, under its last row's name.
    property bool pooled: false
    // A kept row is only culled, not hidden: the buttons and chips inside it
    // would stay in the Tab chain, invisible stops before the rows shown.
    enabled: !pooled
    // The keyboard's focus came to this row (or a tile of it): the list
    // scrolls as far as it must to show the whole row.
    readonly property Flickable bodyList: ListView.view
    // A row's worth of the list either side shows too: the list builds only
    // what shows at once, and Tab or Shift+Tab would pass over a row not yet
    // built to the next one that is.
    function bringIntoView() {
        if (!row.bodyList || row.pooled) return
        // A press that gives a button the focus finds its row in sight:
        // scrolling then would move the button from under the pointer before
        // the release, and its click would be lost.
        const focused = row.Window.activeFocusItem
        if (focused && focused.focusReason === Qt.MouseFocusReason) return
        const shown = row.bodyList.height
        const around = Math.min(row.height, Math.max(0, (shown - row.height) / 2))
        const least = row.bodyList.originY
        const most = Math.max(least, least + row.bodyList.contentHeight - shown)
        const wanted = Math.max(Math.min(row.bodyList.contentY, row.y - around), row.y + row.height + around - shown)
        row.bodyList.contentY = Math.max(least, Math.min(wanted, most))
    }
    ListView.onPooled: {
        // A row let go while it holds the focus (its item deleted, moved
        // away, or the folder left) gives it up to the list: kept, it would
        // come back with the row's reuse at another place, and the list
        // would scroll there. Before the row's parts stop taking Tab: Qt
        // refuses that of the item holding the focus.
        if (row.focus) row.focus = false
        pooled = true
    }
    ListView.onReused: pooled = false

    objectName: rowKey
    width: bodyList ? bodyList.width : implicitWidth
    height: implicitHeight
}
