import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying
import Korvanta.Room

// The now-playing bar in its place in the room, with the flags the place
// fixes, on the room's player view model. The expanded player it opens is
// the window's dialog host's, on the same model, so a resize or a reconnect
// that rebuilds the slot leaves the sheet open and working.
Item {
    id: root

    // The room's models; none (a frame shown on its own) leaves the slot
    // empty.
    required property RoomScope scope
    property bool embedded: true
    property bool compact: false
    // The room leaves the hero form its height.
    property bool heroFits: true
    // What a song's hero form would take here.
    readonly property real heroHeight: bar.heroHeight

    readonly property NowPlayingViewModel vm: scope ? scope.nowPlaying : null
    // The sheet this slot opened, while it lives: a second tap while it
    // opens opens no second one.
    property DialogRoute sheet: null
    function openExpanded() {
        if (!root.scope || !root.scope.dialogs || !root.vm || (root.sheet && root.sheet.open))
            return
        root.sheet = root.scope.dialogs.open("expanded-player", root, { player: root.vm })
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
