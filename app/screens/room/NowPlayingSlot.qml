import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying
import Korvanta.Room

// The now-playing bar in its place in the room, with the flags the place
// fixes, and the expanded player it opens as a bottom sheet. The bar's
// view model and the sheet's route belong to this slot.
Item {
    id: root

    // Where the slot's view model and route come from; none (a frame shown
    // on its own) leaves the slot empty.
    required property RoomViewModels viewModels
    property bool embedded: true
    property bool compact: false

    // Made once, by a call and not in a binding (a binding makes another
    // one each time what it reads changes), when the slot is complete.
    readonly property NowPlayingViewModel vm: made.vm
    readonly property ExpandedSheetRoute sheetRoute: made.sheetRoute
    QtObject {
        id: made
        property NowPlayingViewModel vm: null
        property ExpandedSheetRoute sheetRoute: null
    }
    Component.onCompleted: {
        if (!root.viewModels)
            return
        made.vm = root.viewModels.nowPlaying(root)
        made.sheetRoute = root.viewModels.expandedSheet(made.vm, root)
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
        windowWidth: root.Window.width > 0 ? root.Window.width : root.width
        onOpenExpanded: if (root.sheetRoute) root.sheetRoute.show()
        // Embedded, the bar draws no surface of its own: the console
        // card's tint shows through, which an offscreen layer (opaque
        // on some renderers) would hide.
        layer.enabled: !root.embedded
    }

    AppPopup {
        id: sheetPopup
        objectName: "expandedPlayer"
        modal: true
        padding: 0
        x: 0
        y: sheetPlace.sheetTop
        width: parent ? parent.width : 0
        height: sheetPlace.sheetHeight
        ExpandedSheetLayout {
            id: sheetPlace
            windowHeight: sheetPopup.parent ? sheetPopup.parent.height : 0
        }
        // The route decides: it opens on a tap of the phone row and closes
        // itself when the player loses its item while it is on top.
        visible: root.sheetRoute ? root.sheetRoute.open : false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: null
        // Any close by the user (outside tap, Escape, the chevron) ends the route.
        onClosed: if (root.sheetRoute) root.sheetRoute.closed()
        contentItem: Loader {
            active: sheetPopup.visible
            sourceComponent: ExpandedPlayerSheet {
                vm: root.vm
                onCollapse: sheetPopup.close()
            }
        }
    }
    Connections {
        target: root.sheetRoute
        ignoreUnknownSignals: true
        function onCloseRequested() { sheetPopup.close() }
    }
}
