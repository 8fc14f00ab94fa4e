import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The library's source tabs (the library, Synced, the playlists of each
// streaming account), scrolled sideways when they do not fit.
Flickable {
    id: tabStrip
    objectName: "sourceTabs"

    required property LibraryScreenController controller
    // Narrow: smaller tabs without their counts.
    property bool compact: false
    // The tabs' whole width, shown or not.
    readonly property real rowWidth: tabRow.width

    // One source tab: icon and title, then its count, or a "Link" pill
    // while Apple Music waits to be linked. The whole tile is the target.
    component SourceTile: Rectangle {
        id: tile
        required property int index
        required property string title
        required property string glyph
        required property color accent
        required property string pill
        required property bool needsLink
        required property bool selected
        property bool compact: false
        readonly property color tint: accent.a > 0 ? accent : Theme.onSurfaceVariant
        signal tapped()
        objectName: "sourceTab-" + index
        implicitWidth: tileRow.implicitWidth + (compact ? 20 : 28)
        implicitHeight: 44
        width: implicitWidth
        height: implicitHeight
        radius: 8
        color: selected ? Theme.surfaceContainerHigh : "transparent"
        border.width: selected ? 1.4 : 1
        border.color: selected ? Theme.outline : Qt.alpha(Theme.outlineVariant, 0.6)
        RowLayout {
            id: tileRow
            anchors.centerIn: parent
            spacing: 8
            Icon { glyph: tile.glyph; size: 18; color: tile.tint; opacity: tile.needsLink ? 0.55 : 1 }
            AppText {
                text: tile.title
                font.pixelSize: Theme.labelLarge
                font.weight: Font.DemiBold
                color: tile.selected ? Theme.onSurface : Theme.onSurfaceVariant
                opacity: tile.needsLink ? 0.55 : 1
            }
            Rectangle {
                objectName: "sourceTabPill"
                visible: tile.needsLink || !tile.compact
                Layout.preferredHeight: 20
                Layout.preferredWidth: pillText.implicitWidth + 14
                radius: 10
                color: tile.needsLink ? Qt.alpha(tile.tint, 0.18)
                                      : tile.selected ? Qt.alpha(Theme.primary, 0.18) : Theme.surfaceContainerHigh
                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    text: tile.needsLink ? "Link" : tile.pill
                    font.pixelSize: Theme.labelSmall
                    font.weight: tile.needsLink ? Font.Bold : Font.DemiBold
                    color: tile.needsLink ? tile.tint : Theme.onSurfaceVariant
                }
            }
        }
        TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: tile.tapped() }
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            tile.tapped()
            event.accepted = true
        }
        // Inside the tile: the strip clips what lies past its edge.
        FocusRing { objectName: "sourceTabFocusRing"; visible: tile.activeFocus; anchors.margins: 0; controlRadius: tile.radius }
    }


    contentWidth: tabRow.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            const delta = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y
            const max = Math.max(0, tabStrip.contentWidth - tabStrip.width)
            const target = Math.max(0, Math.min(max, tabStrip.contentX - delta))
            if (target === tabStrip.contentX) {
                event.accepted = false
                return
            }
            tabStrip.contentX = target
        }
    }
    EdgeFade { id: tabStripFade; target: tabStrip }
    Row {
        id: tabRow
        spacing: tabStrip.compact ? 4 : 6
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: tabStrip.controller.sources.tiles
            delegate: SourceTile {
                id: sourceTile
                compact: tabStrip.compact
                onTapped: tabStrip.controller.sources.tap(index)
                // A tab reached by the keyboard scrolls into the strip.
                onActiveFocusChanged: if (activeFocus) tabStripFade.reveal(sourceTile)
            }
        }
    }
}
