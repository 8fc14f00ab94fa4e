import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A reorderable list's row menu: the moves its row can make, taken when it
// opened. The window's dialog host opens it for the row and closes it when
// the row goes; a window without a host has the list make it.
AppMenu {
    id: menu
    objectName: "rowMenu"

    // The row's slot in the list, which runs a move and keeps the keyboard
    // on the moved row.
    property Item row: null
    property var moves: []
    // Where it opens, in the window.
    property point anchorPoint
    // Made by the list itself (no dialog host): it goes once closed.
    property bool ownedByList: false

    x: anchorPoint.x
    y: anchorPoint.y
    onClosed: if (ownedByList) destroy()

    function run(move) {
        if (menu.row) menu.row.runMove(move)
    }

    AppMenuItem {
        text: "Move to the start"
        enabled: menu.moves.indexOf("toStart") >= 0
        onTriggered: menu.run("toStart")
    }
    AppMenuItem {
        text: "Move up"
        enabled: menu.moves.indexOf("up") >= 0
        onTriggered: menu.run("up")
    }
    AppMenuItem {
        text: "Move down"
        enabled: menu.moves.indexOf("down") >= 0
        onTriggered: menu.run("down")
    }
    AppMenuItem {
        text: "Move to the end"
        enabled: menu.moves.indexOf("toEnd") >= 0
        onTriggered: menu.run("toEnd")
    }
}
