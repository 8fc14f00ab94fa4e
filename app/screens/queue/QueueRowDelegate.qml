import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// One queue row inside its group frames, with the drop gap above it (and,
// for the last row, below it). Hidden rows of a collapsed group stay in the
// list at their queue index, zero high. In the reorderable list's lifted
// copy `reorderView` is null: the copy shows the row without its gaps and
// takes no part in drops or geometry.
Item {
    id: row

    // The list's own: the row's data, its index and the list (null in the
    // lifted copy).
    property var rowModel: null
    property int rowIndex: -1
    // Its row in the list, which holds only the rows shown: what a drag
    // of its handle takes.
    property int listIndex: -1
    property var reorderView: null
    required property QueueRowsController rows
    required property QueueFollowController follow
    required property QueueDialogHost dialogs
    required property QueueBuiltRows builtRows
    // Made by a scroll (the panel's own to the active item, or the user's):
    // a new row shows at its full height at once.
    property bool arrivingByScroll: false
    // The rows growing in at once (their `height`) and the room they may
    // take (`room`); none lets every new row grow.
    property var growing: null

    readonly property bool lifted: reorderView === null

    // A parked row names no item: nothing finds it or acts on it for one.
    readonly property string itemId: rowModel && !parked ? rowModel.itemId : ""
    readonly property bool isBreak: rowModel ? rowModel.isBreak : false
    readonly property string title: rowModel ? rowModel.title : ""
    readonly property string metaText: rowModel ? rowModel.metaText : ""
    readonly property string bpmText: rowModel ? rowModel.bpmText : ""
    readonly property string durationText: rowModel ? rowModel.durationText : ""
    readonly property string addedByText: rowModel ? rowModel.addedByText : ""
    readonly property string coverUrl: rowModel ? rowModel.coverUrl : ""
    readonly property color sourceDotColor: rowModel ? rowModel.sourceDotColor : "transparent"
    readonly property bool isRandom: rowModel ? rowModel.isRandom : false
    readonly property string rerollTooltip: rowModel ? rowModel.rerollTooltip : ""
    readonly property bool customized: rowModel ? rowModel.customized : false
    readonly property string breakText: rowModel ? rowModel.breakText : ""
    readonly property bool clapBreak: rowModel ? rowModel.clapBreak : false
    readonly property bool active: rowModel ? rowModel.active : false
    readonly property bool dimmed: rowModel ? rowModel.dimmed : false
    readonly property bool hidden: rowModel ? rowModel.hidden : true
    readonly property bool showsRow: rowModel ? rowModel.showsRow : false
    // Enter on the focused row starts the queue here, as a tap on a song's
    // cover or a break's start button does; the playing row stays as it is.
    function activate() {
        if (showsRow && itemId !== "" && !active && !lifted)
            follow.startHere(itemId)
    }
    readonly property bool entering: rowModel ? rowModel.entering : false
    readonly property bool exiting: rowModel ? rowModel.exiting : false
    readonly property var heatFrame: rowModel ? rowModel.heatFrame : ({})
    readonly property var innerFrame: rowModel ? rowModel.innerFrame : ({})
    readonly property var gapAboveState: rowModel ? rowModel.gapAbove : ({})
    readonly property var gapBelowState: rowModel ? rowModel.gapBelow : ({})

    objectName: lifted || parked ? "" : "queueRow-" + itemId
    width: parent ? parent.width : 0
    // Only a group's first row shows its headers.
    readonly property bool showsHeatHeader: heatFrame.kind !== undefined && heatFrame.isFirst === true
    readonly property bool showsInnerHeader: innerFrame.kind !== undefined && innerFrame.isFirst === true
    readonly property real bodyHeight: showsRow ? (isBreak ? 46 : 62) : 0
    // The framed part's height follows from the row's own state, not from
    // its column: a column lays its children out only at the next polish
    // and counts none while the place is hidden (a tab not shown yet), and
    // a scroll to the active item measured in between would aim at rows of
    // the wrong height.
    readonly property real framedHeight: (showsHeatHeader ? 48 : 0) + (showsInnerHeader ? 48 : 0) + bodyHeight
    implicitHeight: hidden ? 0 : (gapAbove.height + framedHeight * shown + gapBelow.height)
    visible: !hidden
    clip: true

    // The lifted copy grows a little and rises over the others.
    scale: lifted ? 1.035 : 1
    transform: Translate { y: row.lifted ? -2 : 0 }

    // 0 hidden, 1 shown: new rows grow in, removed rows shrink away and
    // grow back when the server keeps them.
    property real shown: 1
    // Parked by the list until it shows another item: what changes then is
    // the next item's from the start, not a change to animate.
    property bool parked: false
    property bool resetting: false
    Behavior on shown {
        enabled: !row.lifted && !row.parked && !row.resetting
        NumberAnimation { duration: 260; easing.type: row.exiting ? Easing.InCubic : Easing.OutCubic }
    }
    onExitingChanged: if (!lifted) shown = exiting ? 0 : 1
    // Once for each item the row shows: as it is made, and again when the
    // list reuses it for another item.
    function begin() {
        if (lifted) return
        shownStart.stop()
        endGrowth()
        if (exiting) {
            shown = 0
        } else if (entering && (arrivingByScroll || !claimGrowth())) {
            shown = 1
            rows.rowEntered(itemId)
        } else if (entering) {
            // Starts hidden without the behaviour, then grows.
            shownStart.start()
        } else {
            shown = 1
        }
        builtRows.add(row, content)
    }
    Component.onCompleted: begin()
    // Rows grow in only as far as the list has room to show them: rows past
    // it would grow out of sight, and a growing row starts zero high, so the
    // list would build every one of a thousand items arriving at once (and
    // keep them all parked).
    property real growthClaim: 0
    function claimGrowth() {
        if (!growing) return true
        if (growing.height + framedHeight > growing.room) return false
        growthClaim = framedHeight
        growing.height += growthClaim
        return true
    }
    function endGrowth() {
        if (growthClaim > 0 && growing) growing.height -= growthClaim
        growthClaim = 0
    }
    // The list parks the row out of the scene: it leaves the measured rows,
    // and its grow-in and swipe end with the item it showed.
    function rowPooled() {
        if (lifted) return
        parked = true
        shownStart.stop()
        endGrowth()
        body.swipe.close()
        if (builtRows) builtRows.remove(row)
    }
    function rowReused() {
        if (lifted) return
        resetting = true
        parked = false
        begin()
        resetting = false
    }
    // The registry may go first when the whole panel goes.
    Component.onDestruction: {
        endGrowth()
        if (!lifted && builtRows) builtRows.remove(row)
    }
    SequentialAnimation {
        id: shownStart
        PropertyAction { target: row; property: "shown"; value: 0 }
        NumberAnimation { target: row; property: "shown"; to: 1; duration: 260; easing.type: Easing.OutCubic }
        ScriptAction { script: { row.endGrowth(); row.rows.rowEntered(row.itemId) } }
    }

    onRowIndexChanged: if (!lifted) builtRows.touched()
    onHeightChanged: if (!lifted) builtRows.touched()

    // --- drop gaps -----------------------------------------------------------
    OsDropInsertGap {
        id: gapAbove
        objectName: "dropGap-" + row.rowIndex
        width: row.width
        shown: !row.lifted && row.gapAboveState.shown === true
        items: shown ? row.gapAboveState.items : []
        dimmed: row.gapAboveState.dimmed === true
    }
    OsDropInsertGap {
        id: gapBelow
        // Only the last row's gap below is the list's last gap.
        objectName: row.rowIndex === row.rows.queueLength - 1 ? "dropGap-" + row.rows.queueLength : ""
        y: gapAbove.height + row.framedHeight * row.shown
        width: row.width
        shown: !row.lifted && row.gapBelowState.shown === true
        items: shown ? row.gapBelowState.items : []
        dimmed: row.gapBelowState.dimmed === true
    }

    // --- group headers ---------------------------------------------------------
    // Tab reaches them (a keyboard has no other way to a group's settings or
    // a song's); a press does not take the keyboard from the row.
    component HeaderButton: AppIconButton {
        id: headerButton
        focusPolicy: Qt.TabFocus
        Keys.onPressed: (event) => {
            for (let up = headerButton.parent; up; up = up.parent)
                if (up.reorderView) { up.reorderView.keyFromRowControl(headerButton, event); return }
        }
        width: 40; height: 40
        size: 20
        opacity: 0.85
    }

    component FrameHeader: Rectangle {
        id: header
        property var frame
        // A parked row names nothing: the row the list shows its item in does.
        property bool named: true
        // Inline components do not see this file's ids: what they act on is handed in.
        property QueueRowsController rows
        property QueueDialogHost dialogs
        readonly property bool heat: frame.kind === "heat"
        width: parent.width
        height: 48
        radius: 8
        color: heat ? Theme.surfaceContainer : Theme.surfaceContainerHigh
        Rectangle {
            visible: header.frame.collapsed === true && header.frame.progress >= 0
            width: parent.width * Math.max(0, header.frame.progress)
            height: parent.height
            radius: 8
            color: Theme.primary
            opacity: header.heat ? 0.14 : 0.18
        }
        Rectangle { x: 0; y: 4; width: 3; height: parent.height - 4; color: Theme.outline; opacity: 0.6 }
        Row {
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            spacing: 6
            HeaderButton {
                objectName: !header.named ? "" : "toggle-" + header.frame.kind + "-" + header.frame.groupId
                glyph: header.frame.collapsed === true ? "\ue5cc" : "\ue5cf"
                opacity: 1
                tooltip: header.frame.toggleTooltip || ""
                onClicked: header.rows.toggleGroup(header.frame.kind, header.frame.groupId)
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: header.frame.icon || ""
                size: 20
                color: Theme.onSurfaceVariant
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 190
                AppText {
                    objectName: !header.named ? "" : "groupTitle-" + header.frame.kind + "-" + header.frame.groupId
                    width: parent.width
                    text: header.frame.title || ""
                    font.pixelSize: Theme.titleMedium
                    font.weight: header.heat ? Font.ExtraBold : Font.Bold
                    color: Theme.onSurface
                }
                AppText {
                    width: parent.width
                    text: header.frame.subtitle || ""
                    font.pixelSize: Theme.bodySmall
                    color: Theme.onSurface
                    opacity: 0.7
                    visible: text !== ""
                }
            }
        }
        Row {
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            HeaderButton {
                visible: header.frame.canReshuffle === true
                glyph: "\ue043"
                tooltip: header.frame.reshuffleTooltip || ""
                onClicked: header.rows.reshuffleRound(header.frame.groupId)
            }
            HeaderButton {
                objectName: !header.named ? "" : "groupSettings-" + header.frame.kind + "-" + header.frame.groupId
                visible: header.frame.canSettings === true
                glyph: "\ue429"
                tooltip: header.frame.settingsTooltip || ""
                onClicked: header.dialogs.openGroupSettings(header.frame.kind, header.frame.groupId)
            }
            HeaderButton {
                objectName: !header.named ? "" : "groupRemove-" + header.frame.kind + "-" + header.frame.groupId
                visible: header.frame.canRemove === true
                glyph: "\ue5cd"
                tooltip: header.frame.removeTooltip || ""
                onClicked: header.rows.removeGroup(header.frame.kind, header.frame.groupId)
            }
        }
    }

    // --- the row's own parts -------------------------------------------------
    component RowIconButton: AppIconButton {
        id: rowButton
        focusPolicy: Qt.TabFocus
        // Tab and Shift+Tab out of the row go through the list.
        Keys.onPressed: (event) => {
            for (let up = rowButton.parent; up; up = up.parent)
                if (up.reorderView) { up.reorderView.keyFromRowControl(rowButton, event); return }
        }
        width: 44; height: 44
        padding: 11
        size: 22
    }

    component DragHandle: Item {
        id: handle
        property real iconOpacity: 1
        property color tint: Theme.onSurfaceVariant
        property int iconSize: 18
        // The row's: its id, its index and the list that reorders it (none
        // in the lifted copy).
        property string itemId
        property int rowIndex: -1
        property var reorderView: null
        // Each row has a track and a break layout; only the shown one names its handle.
        property bool named: false
        width: 44; height: 44
        Icon {
            anchors.centerIn: parent
            glyph: "\ue945"
            size: handle.iconSize
            color: handle.tint
            opacity: handle.iconOpacity
        }
        // Pressing the handle takes the row at once (no long press).
        DeferrableDragStartListener {
            objectName: handle.named ? "dragHandle-" + handle.itemId : ""
            anchors.fill: parent
            enabled: handle.reorderView !== null
            reorderTarget: handle.reorderView
            rowIndex: handle.rowIndex
            hoverEnabled: true
            ToolTip.visible: containsMouse && !pressed
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: "Drag to reorder"
        }
    }

    // Behind a swiped row: what letting go does.
    component SwipeHint: Rectangle {
        id: hint
        property bool remove: true
        // The theme has no tertiary container: the tertiary tone over the
        // raised surface stands in for it.
        readonly property color ink: remove ? Theme.onErrorContainer : Qt.lighter(Theme.tertiary, 1.35)
        radius: 8
        color: remove ? Theme.errorContainer : Qt.tint(Theme.surfaceContainerHigh, Qt.alpha(Theme.tertiary, 0.32))
        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: hint.remove ? parent.right : undefined
            anchors.left: hint.remove ? undefined : parent.left
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8
            Icon {
                glyph: hint.remove ? "\ue92e" : "\ue05f"
                size: 20
                color: hint.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: hint.remove ? "Remove" : "Play next"
                font.pixelSize: Theme.labelMedium
                font.weight: Font.Bold
                color: hint.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Column {
        id: content
        objectName: "rowContent"
        y: gapAbove.height
        width: parent.width
        height: row.framedHeight
        opacity: (row.dimmed ? Theme.dimmedOpacity : 1) * row.shown
        readonly property bool inHeat: row.heatFrame.kind !== undefined
        readonly property bool inInner: row.innerFrame.kind !== undefined

        // Only a group's first row shows its headers: the others make none,
        // so a scroll brings in rows without buttons nobody sees. Nor does a
        // reused row keep one hidden: every item a row holds is walked each
        // time the list moves, and a group's first row is one in ten.
        Loader {
            active: row.showsHeatHeader
            visible: active
            width: parent.width
            height: active ? 48 : 0
            sourceComponent: FrameHeader { rows: row.rows; dialogs: row.dialogs; frame: row.heatFrame; named: !row.parked }
        }
        Loader {
            active: row.showsInnerHeader
            visible: active
            height: active ? 48 : 0
            x: content.inHeat ? 8 : 0
            width: parent.width - x - (content.inHeat ? 4 : 0)
            sourceComponent: FrameHeader { rows: row.rows; dialogs: row.dialogs; frame: row.innerFrame; named: !row.parked }
        }

        SwipeDelegate {
            id: body
            objectName: "rowBody-" + row.itemId
            visible: row.showsRow
            x: (content.inHeat ? 8 : 0) + (content.inInner ? 4 : 0) + 4
            width: parent.width - x - (content.inHeat ? 4 : 0) - 4
            height: row.bodyHeight
            padding: 0
            hoverEnabled: true
            // A tap on a row does not take the keyboard: the row keeps its
            // move keys and the playback shortcuts keep theirs.
            focusPolicy: Qt.NoFocus
            // The active row is not swiped; a break only towards the start.
            swipe.enabled: !row.active && !row.lifted
            swipe.left: row.isBreak ? null : playNextHint
            swipe.right: removeHint
            // A swipe past the threshold acts and the row slides back: the
            // exit animation or the move does the rest.
            swipe.onCompleted: {
                if (swipe.position > 0) row.rows.playNext(row.itemId)
                else row.rows.removeItem(row.itemId)
                swipe.close()
            }
            Component {
                id: playNextHint
                SwipeHint { objectName: "playNextHint"; remove: false; width: body.width; height: body.height }
            }
            Component {
                id: removeHint
                SwipeHint { objectName: "removeHint"; remove: true; width: body.width; height: body.height; x: 0 }
            }

            background: Item {}
            contentItem: Rectangle {
                id: face
                // A played row is dimmed as a whole: its icons rest at full
                // strength within it, or they would fade past reading.
                readonly property real secondary: body.hovered || row.active ? 0.95
                                                  : row.dimmed ? 1 : Theme.restingIconOpacity
                readonly property color ink: row.active ? Theme.onSurface : Theme.onSurfaceVariant
                radius: row.isBreak ? 6 : 8
                color: row.active ? Qt.tint(Theme.surfaceContainer, Qt.alpha(Theme.primary, 0.16))
                     : row.isBreak ? Theme.surfaceContainerLow
                     : body.hovered ? Theme.surfaceContainerLow : Theme.surface
                Behavior on color { enabled: !row.parked && !row.resetting; ColorAnimation { duration: row.active ? 220 : 120 } }

                // The group's rail beside its rows.
                Rectangle { visible: content.inInner || content.inHeat; x: -7; width: 2; height: parent.height; color: Theme.outlineVariant }
                // The active bar.
                Rectangle {
                    x: 0
                    y: row.isBreak ? 7 : 8
                    width: row.active ? (row.isBreak ? 2 : 3) : 0
                    height: parent.height - 2 * y
                    radius: 2
                    color: Theme.accent
                    Behavior on width { enabled: !row.parked && !row.resetting; NumberAnimation { duration: 220; easing.type: Easing.OutBack } }
                }

                // A row is a track or a break: only its own layout is made
                // at first. A layout once made stays, hidden, when the list
                // gives the row an item of the other kind, so reusing a row
                // never builds one again.
                Loader {
                    property bool made: false
                    active: !row.isBreak || made
                    onLoaded: made = true
                    visible: !row.isBreak
                    anchors { left: parent.left; leftMargin: 4; right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    sourceComponent: trackLayout
                }
                Loader {
                    property bool made: false
                    active: row.isBreak || made
                    onLoaded: made = true
                    visible: row.isBreak
                    anchors { left: parent.left; leftMargin: 4; right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    sourceComponent: breakLayout
                }

                // --- a track ---
                Component {
                    id: trackLayout
                    Row {
                        spacing: 0

                        Item {
                            id: coverButton
                            objectName: row.isBreak ? "" : "coverButton-" + row.itemId
                            width: 44; height: 44
                            anchors.verticalCenter: parent.verticalCenter
                            CoverImage {
                                anchors.centerIn: parent
                                size: 40
                                radius: 6
                                coverUrl: row.coverUrl
                                httpBase: row.rows.httpBase
                                title: row.title
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: 40; height: 40; radius: 6
                                color: Qt.alpha(row.rows.shade, row.active ? 0.40 : 0.16)
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: 26; height: 26; radius: 13
                                color: row.active ? Qt.alpha(Theme.primary, 0.2) : Qt.alpha(row.rows.shade, 0.58)
                                Icon {
                                    anchors.centerIn: parent
                                    glyph: row.active ? "\ue01d" : "\ue037"
                                    size: 20
                                    color: row.active ? Theme.accent : row.rows.onShade
                                }
                            }
                            Rectangle {
                                visible: !row.active && row.sourceDotColor.a > 0
                                width: 10; height: 10; radius: 5
                                x: 34; y: 34
                                color: row.sourceDotColor
                                border.width: 1.5; border.color: Theme.surface
                            }
                            // The swap badge, reaching past the cover's corner;
                            // made only for a random pick.
                            Loader {
                                id: badge
                                active: row.isRandom
                                x: -4; y: 30
                                z: 2
                                readonly property bool hovered: item !== null && item.hovered
                                sourceComponent: Rectangle {
                                    objectName: "rerollBadge-" + row.itemId
                                    readonly property bool hovered: badgeHover.hovered
                                    width: 17; height: 17; radius: 8.5
                                    color: Theme.primary
                                    border.width: 1.5; border.color: Theme.surface
                                    Icon {
                                        anchors.centerIn: parent
                                        glyph: "\ue043"
                                        size: 9
                                        color: Theme.onPrimary
                                    }
                                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: row.rows.reroll(row.itemId) }
                                    HoverHandler { id: badgeHover }
                                    ToolTip.visible: badgeHover.hovered
                                    ToolTip.text: "Swap song"
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Swap song — pick a different random song"
                                    Accessible.onPressAction: row.rows.reroll(row.itemId)
                                }
                            }
                            HoverHandler { id: coverHover }
                            ToolTip.visible: coverHover.hovered && !badge.hovered
                            ToolTip.delay: Theme.tooltipDelayMs
                            ToolTip.text: row.active ? "Now playing" : "Start here"
                            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; enabled: !row.active && !row.lifted; onTapped: row.follow.startHere(row.itemId) }
                            // A button to start here, the selected entry while it plays.
                            Accessible.role: row.active ? Accessible.ListItem : Accessible.Button
                            Accessible.name: (row.active ? "Now playing: " : "Start here: ") + row.title
                            Accessible.selectable: true
                            Accessible.selected: row.active
                            Accessible.onPressAction: if (!row.active && !row.lifted) row.follow.startHere(row.itemId)
                        }
                        Item { width: 10; height: 1 }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: face.width - 8 - 44 - 10 - 8 - 14 - 4 - 3 * 44
                            spacing: 2
                            Row {
                                spacing: 4
                                width: parent.width
                                Loader {
                                    id: shuffleIcon
                                    active: row.isRandom
                                    visible: active
                                    anchors.verticalCenter: parent.verticalCenter
                                    sourceComponent: Icon {
                                        id: shuffle
                                        objectName: "rerollButton-" + row.itemId
                                        glyph: "\ue043"
                                        size: 13
                                        width: 21; height: 21
                                        color: Theme.accent
                                        TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: row.rows.reroll(row.itemId) }
                                        // A button of the row to the keyboard too: Enter or
                                        // Space swaps the song, Tab goes on as from the
                                        // row's other buttons.
                                        activeFocusOnTab: true
                                        Keys.onPressed: (event) => {
                                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                                    || event.key === Qt.Key_Space) {
                                                event.accepted = true
                                                row.rows.reroll(row.itemId)
                                                return
                                            }
                                            for (let up = shuffle.parent; up; up = up.parent)
                                                if (up.reorderView) { up.reorderView.keyFromRowControl(shuffle, event); return }
                                        }
                                        FocusRing { visible: shuffle.activeFocus; controlRadius: width / 2 }
                                        HoverHandler { id: shuffleHover }
                                        ToolTip.visible: shuffleHover.hovered
                                        ToolTip.text: row.rerollTooltip
                                    }
                                }
                                // The on-surface tone on every row: a played
                                // row's dim leaves it readable.
                                AppText {
                                    objectName: row.isBreak ? "" : "rowTitle-" + row.itemId
                                    width: parent.width - (shuffleIcon.visible ? shuffleIcon.width + 4 : 0)
                                           - (loneDuration.visible ? loneDuration.width + 4 : 0)
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.title
                                    font.pixelSize: Theme.titleSmall
                                    font.letterSpacing: -0.1
                                    font.weight: row.active ? Font.Bold : Font.DemiBold
                                    color: Theme.onSurface
                                }
                                // A song with nothing but its length to say
                                // says it on the title's line, which centres.
                                AppText {
                                    id: loneDuration
                                    objectName: visible ? "rowDuration-" + row.itemId : ""
                                    visible: !metaLine.visible && row.durationText !== ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 44
                                    horizontalAlignment: Text.AlignRight
                                    text: row.durationText
                                    font.family: Theme.monoFontFamily
                                    font.pixelSize: Theme.bodySmall
                                    color: Theme.onSurfaceVariant
                                }
                            }
                            // The tempo and the duration keep their columns at
                            // the right; without a tempo its column stays empty
                            // and the artist line may run into it. A row with
                            // neither an artist nor a tempo has no line, so its
                            // title centres, its length beside it.
                            // It starts under the title, past a leading shuffle icon.
                            Item {
                                id: metaLine
                                visible: row.metaText !== "" || row.bpmText !== ""
                                x: shuffleIcon.visible ? shuffleIcon.width + 4 : 0
                                width: parent.width - x
                                height: meta.height
                                AppText {
                                    id: meta
                                    objectName: row.isBreak ? "" : "rowMeta-" + row.itemId
                                    width: parent.width - 44 - (row.bpmText !== "" ? 56 : 0)
                                    text: row.metaText
                                    font.pixelSize: Theme.bodySmall
                                    color: Theme.onSurfaceVariant
                                }
                                AppText { anchors.right: duration.left; width: 56; horizontalAlignment: Text.AlignRight; text: row.bpmText; font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                                AppText { id: duration; objectName: metaLine.visible ? "rowDuration-" + row.itemId : ""; anchors.right: parent.right; width: 44; horizontalAlignment: Text.AlignRight; text: row.durationText; font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                            }
                        }
                        Item { width: 8; height: 1 }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue7fd"
                            size: 14
                            color: Theme.onSurfaceVariant
                            opacity: face.secondary
                            HoverHandler { id: personHover }
                            ToolTip.visible: personHover.hovered
                            ToolTip.text: row.addedByText
                        }
                        Item { width: 4; height: 1 }
                        RowIconButton {
                            objectName: row.isBreak ? "" : "settingsButton-" + row.itemId
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue429"
                            color: row.customized ? Theme.onSurface : Theme.onSurfaceVariant
                            opacity: row.customized ? 1 : face.secondary
                            tooltip: row.customized ? "Song settings (customized)" : "Song settings"
                            onClicked: row.dialogs.openItemSettings(row.itemId)
                        }
                        RowIconButton {
                            objectName: row.isBreak ? "" : "removeButton-" + row.itemId
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5cd"
                            opacity: face.secondary
                            tooltip: "Remove from queue"
                            onClicked: row.rows.removeItem(row.itemId)
                        }
                        DragHandle {
                            itemId: row.itemId
                            rowIndex: row.listIndex
                            reorderView: row.reorderView
                            named: !row.isBreak
                            anchors.verticalCenter: parent.verticalCenter
                            iconOpacity: face.secondary
                        }
                    }
                }

                // --- a break ---
                Component {
                    id: breakLayout
                    Row {
                        RowIconButton {
                            objectName: row.isBreak ? "startBreak-" + row.itemId : ""
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: row.active ? "\ue01d" : "\ue037"
                            color: row.active ? Theme.accent : face.ink
                            // At rest as quiet as a song row's actions: a
                            // break is not more to be pressed than a song.
                            opacity: face.secondary
                            tooltip: row.active ? "Active break" : "Start break here"
                            onClicked: if (!row.active) row.follow.startHere(row.itemId)
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: row.clapBreak ? "\ue925" : "\ue425"
                            size: 13
                            color: face.ink
                        }
                        Item { width: 6; height: 1 }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: face.width - 8 - 44 - 13 - 6 - 12 - 3 * 44
                            text: row.breakText
                            font.pixelSize: Theme.bodySmall
                            font.weight: row.active ? Font.DemiBold : Font.Normal
                            color: face.ink
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue7fd"
                            size: 12
                            color: face.ink
                            opacity: 0.7
                            HoverHandler { id: breakPersonHover }
                            ToolTip.visible: breakPersonHover.hovered
                            ToolTip.text: row.addedByText
                        }
                        RowIconButton {
                            objectName: row.isBreak ? "settingsButton-" + row.itemId : ""
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue429"
                            color: face.ink
                            opacity: face.secondary
                            tooltip: "Break settings"
                            onClicked: row.dialogs.openBreakSettings(row.itemId)
                        }
                        RowIconButton {
                            objectName: row.isBreak ? "removeButton-" + row.itemId : ""
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5cd"
                            color: face.ink
                            opacity: face.secondary
                            tooltip: "Remove break"
                            onClicked: row.rows.removeItem(row.itemId)
                        }
                        DragHandle {
                            itemId: row.itemId
                            rowIndex: row.listIndex
                            reorderView: row.reorderView
                            named: row.isBreak
                            anchors.verticalCenter: parent.verticalCenter
                            iconOpacity: 0.7
                            tint: face.ink
                            iconSize: 16
                        }
                    }
                }
            }
        }
    }
}
