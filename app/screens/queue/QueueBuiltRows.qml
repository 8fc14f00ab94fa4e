import QtQuick

// The rows the queue list has built right now (its lifted copy excluded):
// the panel measures them for the pinned header and the drop index, and
// finds the anchor row among them to settle on. Each row adds itself while
// it is built and says when it moved.
QtObject {
    id: registry

    property var rows: []

    // A row came, went, moved or changed its height.
    signal touched()

    function add(row) {
        rows.push(row)
        touched()
    }
    function remove(row) {
        const i = rows.indexOf(row)
        if (i >= 0) rows.splice(i, 1)
        touched()
    }
    // The built, visible row of the item, or null.
    function find(itemId) {
        for (let i = 0; i < rows.length; ++i)
            if (rows[i].itemId === itemId && rows[i].height > 0) return rows[i]
        return null
    }
}
