import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.NowPlaying

// The expanded player as a bottom sheet over the whole window, opened by
// the dialog host. Its model (its route, with a player view model of its
// own) outlives the bar that asked, so a resize across the room's
// breakpoint or a reconnect leaves the sheet open and working.
AppPopup {
    id: sheetPopup
    required property ExpandedSheetRoute model

    objectName: "expandedPlayer"
    modal: true
    // The keyboard goes into the sheet while it is open: Tab walks its
    // controls, not the room hidden under the scrim.
    focus: true
    padding: 0
    x: 0
    y: sheetPlace.sheetTop + (contentItem ? contentItem.dragOffset : 0)
    width: parent ? parent.width : 0
    height: sheetPlace.sheetHeight
    ExpandedSheetLayout {
        id: sheetPlace
        windowHeight: sheetPopup.parent ? sheetPopup.parent.height : 0
    }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    contentItem: ExpandedPlayerSheet {
        vm: sheetPopup.model.player
        onCollapse: sheetPopup.close()
        onDragEnded: (offset, velocity) => {
            if (sheetPlace.dragCloses(offset, velocity))
                sheetPopup.close()
        }
    }
}
