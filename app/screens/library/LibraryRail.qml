import QtQuick
import Korvanta.Ui
import Korvanta.Library

// The members whose libraries can be shown: one's own, a separator, then
// the members', as avatars in a column beside the pane or a row above it.
// A tap (or Enter) shows that library; a drag of an item drops on the ones
// that take it.
AppListView {
    id: rail
    objectName: "libraryRail"

    required property LibraryScreenController controller
    // Beside the pane (a column) or above it (a row).
    property bool beside: false
    // Shown: only then its avatars take drops (the room's own rail takes
    // them for the same members otherwise).
    property bool shown: false

    orientation: rail.beside ? ListView.Vertical : ListView.Horizontal
    leftMargin: rail.beside ? 0 : 12
    rightMargin: rail.beside ? 0 : 12
    topMargin: rail.beside ? 12 : 0
    bottomMargin: rail.beside ? 12 : 0
    // The gap after each avatar.
    spacing: rail.beside ? 10 : 12
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: rail.controller.rail
    // One's own library, then a separator, then the members'.
    delegate: Item {
        id: railSlot
        readonly property bool separated: model.isSelf && rail.count > 1
        width: rail.beside ? rail.width
                           : railAvatar.width + (separated ? rail.spacing + 1 : 0)
        height: rail.beside ? railAvatar.height + (separated ? rail.spacing + 6 + 1 + 6 : 0)
                            : rail.height
        Hairline {
            objectName: "railSeparator"
            visible: railSlot.separated
            color: Theme.outlineVariant
            x: rail.beside ? 12 : railAvatar.width + rail.spacing
            // Beside: 6 px above and below it; above the pane: 8 px over
            // and under it in the avatars' 64 px row.
            y: rail.beside ? railAvatar.height + rail.spacing + 6 : 4 + 8
            width: rail.beside ? rail.width - 24 : 1
            height: rail.beside ? 1 : 64 - 16
        }
        LibraryAvatar {
            id: railAvatar
            objectName: "avatar-" + model.userId
            // Centred in the rail beside the pane; above it, clear of the
            // list's top edge (see the list's own y).
            x: rail.beside ? (rail.width - width) / 2 : 0
            y: rail.beside ? 0 : 4
            label: model.label
            name: model.displayName
            pictureUrl: model.pictureUrl
            shareLevel: model.shareLevel
            selected: model.selected
            isSelf: model.isSelf
            onTapped: rail.controller.selectRailUser(model.userId)
            // Tab reaches each library, as in the room's own rail; Enter or
            // Space opens it, as a tap.
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus) rail.positionViewAtIndex(index, ListView.Contain)
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
                event.accepted = true
                railAvatar.tapped()
            }
            Item {
                x: 6
                width: 44
                height: 44
                FocusRing { objectName: "avatarFocusRing"; visible: railAvatar.activeFocus; controlRadius: 22 }
            }
            // A drag drops here: one's own library, or one shared to write.
            // Only while this rail shows: the room's own rail takes drops
            // for the same members otherwise.
            AvatarDropZone {
                width: 56
                height: 56
                registry: rail.shown ? rail.controller.drag.avatars : null
                userId: model.userId
                shareLevel: model.shareLevel
                isSelf: model.isSelf
            }
            // While a drag runs the avatars that take it are ringed, the one
            // under the pointer boldly.
            Rectangle {
                readonly property var registry: rail.shown ? rail.controller.drag.avatars : null
                readonly property bool hovered: registry !== null && registry.hoveredUserId === model.userId
                // On the avatar's circle.
                x: 6
                width: 44
                height: 44
                radius: 22
                color: "transparent"
                border.width: hovered ? 3 : 1.5
                border.color: Theme.accent
                visible: hovered || (registry !== null && registry.dragActive
                                     && (model.isSelf || model.shareLevel === "write"))
            }
        }
    }
}
