import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying
import Korvanta.Room

// The now-playing bar in its place in the room, with the flags the place
// fixes. The bar's view model belongs to this slot; the expanded player it
// opens is the window's dialog host's, with a model of its own, so a resize
// or a reconnect that rebuilds the slot leaves the sheet open and working.
Item {
    id: root

    // Where the slot's view model and the window's dialog host come from;
    // none (a frame shown on its own) leaves the slot empty.
    required property RoomViewModels viewModels
    property bool embedded: true
    property bool compact: false
    // The room leaves the hero form its height.
    property bool heroFits: true
    // What a song's hero form would take here.
    readonly property real heroHeight: bar.heroHeight

    // Made once, by a call and not in a binding (a binding makes another
    // one each time what it reads changes), when the slot is complete.
    readonly property NowPlayingViewModel vm: made.vm
    QtObject {
        id: made
        property NowPlayingViewModel vm: null
        // The sheet this slot opened, while it lives: a second tap while
        // it opens opens no second one.
        property DialogRoute sheet: null
    }
    Component.onCompleted: {
        if (!root.viewModels)
            return
        made.vm = root.viewModels.nowPlaying(root)
    }
    function openExpanded() {
        const dialogs = root.viewModels ? root.viewModels.dialogs : null
        if (!dialogs || (made.sheet && made.sheet.open))
            return
        made.sheet = dialogs.open("expanded-player", root, {})
    }

    objectName: "nowPlayingBar"
    implicitHeight: bar.implicitHeight
    // The bar's own layout choice, not its visibility: that follows ours.
    visible: bar.shown

    NowPlayingBar {
        id: bar
        anchors.fill: parent
        vm: root.vm
        embedded: root.embedded
        compact: root.compact
        heroFits: root.heroFits
        windowWidth: root.Window.width > 0 ? root.Window.width : root.width
        onOpenExpanded: root.openExpanded()
        // Embedded, the bar draws no surface of its own: the console
        // card's tint shows through, which an offscreen layer (opaque
        // on some renderers) would hide.
        layer.enabled: !root.embedded
    }
}
