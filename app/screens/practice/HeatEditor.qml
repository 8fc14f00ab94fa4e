import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One heat: its name and counts, the shelf of rounds to add from, the
// references in play order, and playing it in the room. Below 720 px the
// shelf is a strip above the references; with the wide flag it gets roomier
// from 900 px and an inspector joins from 1200 px.
Item {
    id: editor
    objectName: "heatEditor"

    required property PracticeViewModels viewModels
    required property string heatId
    required property bool wide
    // Made with the editor, which owns it.
    readonly property HeatEditorModel model: viewModels.heatEditor(heatId, editor)
    // The width classes the layout follows, taken once the pass that moved
    // the width is over: flipped in the middle of a window's growth (the
    // pane passing a wider class for a moment), the shelf's place was not
    // laid out again and "Available rounds" drifted down the editor.
    property bool twoColumns: false
    property bool roomy: false
    property bool inspector: false
    function takeWidthClass() {
        twoColumns = width >= 720
        roomy = wide && width >= 900
        inspector = wide && width >= 1200
    }
    onWidthChanged: Qt.callLater(takeWidthClass)
    onWideChanged: Qt.callLater(takeWidthClass)
    Component.onCompleted: takeWidthClass()
    property bool dropHover: false
    // The references' list keeps three rounds in sight (fewer when the heat
    // has fewer), whole with their settings and remove buttons.
    readonly property real leastRefsHeight: Math.max(1, Math.min(model ? model.roundCount : 0, 3)) * 72

    // Through the window's dialog host: the dialog outlives this editor.
    function openRefSettings(refId) {
        editor.viewModels.openDialog("heat-ref-settings", editor, { heatId: editor.heatId, refId: refId })
    }

    Connections {
        target: editor.model
        function onNothingToPlay(text) {
            editor.viewModels.openDialog("practice-notice", editor,
                                         { lines: text.split("\n"), title: "Nothing to play" })
        }
    }

    component PlayButton: AppButton {
        kind: "filled"
        iconGlyph: "\ue037"
        text: "Play in this room"
        enabled: editor.model.canPlay
        onClicked: editor.model.play()
    }
    component JoinLine: AppText {
        text: "Join a room to play this heat."
        font.pixelSize: Theme.bodySmall
        color: Theme.onSurfaceVariant
        visible: !editor.model.inRoom
    }
    component Caption: AppText {
        font.pixelSize: Theme.labelSmall
        font.weight: Font.Bold
        font.letterSpacing: 1.6
        color: Theme.onSurfaceVariant
    }

    // A round on the shelf: a tap adds it; a long press lifts a chip that
    // drops onto the references.
    component ShelfCard: Rectangle {
        id: card
        required property string roundId
        required property string name
        required property string slotText
        required property int index
        objectName: "shelf_" + roundId
        implicitHeight: 56
        radius: 8
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant
        opacity: area.held ? 0.4 : 1
        // The keyboard adds it as a tap does: a stop of its own, ringed, that
        // Enter adds (Space stays the player's), shown whole on the shelf.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: card.name
        Keys.onReturnPressed: (event) => { editor.model.addRound(card.roundId); event.accepted = true }
        Keys.onEnterPressed: (event) => { editor.model.addRound(card.roundId); event.accepted = true }
        onActiveFocusChanged: if (activeFocus && ListView.view) ListView.view.positionViewAtIndex(index, ListView.Contain)
        // Inside the card: the shelf clips what lies past its edges.
        FocusRing { objectName: "focusRing"; visible: card.activeFocus; anchors.margins: 1; radius: card.radius }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 8
                color: Theme.primaryContainer
                Icon { anchors.centerIn: parent; glyph: "\ue425"; size: 20; color: Theme.onPrimaryContainer }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                AppText { text: card.name; font.weight: Font.Bold; Layout.fillWidth: true }
                AppText { text: card.slotText; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
            }
            Icon {
                objectName: "addToHeatHandle"
                glyph: "\ue945"
                size: 20
                color: Theme.onSurfaceVariant
                HoverHandler { id: handleHover }
                ToolTip {
                    objectName: "addToHeatTip"
                    visible: handleHover.hovered
                    delay: Theme.tooltipDelayMs
                    text: "Add to heat"
                }
            }
        }
        MouseArea {
            id: area
            property bool held: false
            property point pressedAt: Qt.point(0, 0)
            anchors.fill: parent
            // A lifted card keeps the press: the shelf does not scroll it away.
            preventStealing: held
            function lift() {
                const at = card.mapToItem(editor, 0, 0)
                feedback.grab = pressedAt
                feedback.roundId = card.roundId
                feedback.name = card.name
                feedback.x = at.x
                feedback.y = at.y
                held = true
                feedback.Drag.active = true
            }
            onPressed: mouse => {
                pressedAt = Qt.point(mouse.x, mouse.y)
                editor.model.holdShelfCard(card.roundId)
            }
            onClicked: if (!held) editor.model.addRound(card.roundId)
            onPositionChanged: mouse => {
                if (!held) return
                const at = card.mapToItem(editor, mouse.x, mouse.y)
                feedback.x = at.x - feedback.grab.x
                feedback.y = at.y - feedback.grab.y
            }
            onReleased: {
                editor.model.letGoShelfCard()
                if (!held) return
                feedback.Drag.drop()
                feedback.Drag.active = false
                held = false
            }
            onCanceled: {
                editor.model.letGoShelfCard()
                feedback.Drag.active = false
                held = false
            }
            Connections {
                target: editor.model
                function onShelfCardLifted(roundId) { if (roundId === card.roundId && area.pressed) area.lift() }
            }
        }
    }

    // The editor scrolls as one column where it is shorter than its header,
    // the shelf and a usable list of references (a narrow room's tab under
    // the now-playing bar); taller, only the lists scroll. Tab brings what
    // it reaches into sight.
    Loader {
        anchors.fill: parent
        active: editor.model !== null
        sourceComponent: Flickable {
            id: editorScroll
            objectName: "heatEditorScroll"
            contentWidth: width
            contentHeight: Math.max(height, editorColumn.implicitHeight)
            interactive: contentHeight > height + 0.5
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: editorScroll.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            FocusInView { flickable: editorScroll }

            ColumnLayout {
                id: editorColumn
                width: editorScroll.width
                height: editorScroll.contentHeight
                spacing: 0

                GridLayout {
                    id: header
                    objectName: "heatHeader"
                    readonly property bool sideBySide: width >= 600
                    Layout.fillWidth: true
                    Layout.margins: 16
                    columns: sideBySide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        InlineRenameTitle {
                            objectName: "heatTitle"
                            text: editor.model.name
                            renamable: true
                            pixelSize: Theme.titleLarge
                            fontWeight: Font.Bold
                            Layout.fillWidth: true
                            onRenamed: name => editor.model.rename(name)
                            onDrafted: typed => editor.model.typeTitle(typed)
                        }
                        AppText {
                            objectName: "heatSummary"
                            text: editor.model.summary
                            color: Theme.onSurfaceVariant
                            Layout.fillWidth: true
                        }
                    }
                    PlayButton {
                        objectName: "playHeat"
                        visible: !editor.inspector
                        Layout.alignment: Qt.AlignRight | (header.sideBySide ? Qt.AlignVCenter : Qt.AlignTop)
                    }
                }
                JoinLine {
                    objectName: "joinLine"
                    visible: !editor.model.inRoom && !editor.inspector
                    Layout.leftMargin: 16
                    Layout.bottomMargin: 8
                }
                Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }

                GridLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    columns: editor.twoColumns ? 5 : 1
                    rowSpacing: 0
                    columnSpacing: 0

                    // The shelf: a column beside the references, or a strip above.
                    Item {
                        objectName: "shelf"
                        Layout.preferredWidth: editor.twoColumns ? (editor.roomy ? 300 : 260) : -1
                        Layout.fillWidth: !editor.twoColumns
                        Layout.preferredHeight: editor.twoColumns ? -1 : 160
                        Layout.fillHeight: editor.twoColumns
                        AppText {
                            objectName: "noRounds"
                            anchors.fill: parent
                            anchors.margins: 16
                            visible: editor.model.roundTemplateCount === 0
                            wrapMode: Text.WordWrap
                            color: Theme.onSurfaceVariant
                            text: "No round templates yet — create one in the Rounds tab first."
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 12
                            visible: editor.model.roundTemplateCount > 0
                            spacing: 8
                            Caption { objectName: "shelfCaption"; text: "AVAILABLE ROUNDS" }
                            AppListView {
                                id: shelfList
                                objectName: "shelfList"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                clip: true
                                spacing: 8
                                orientation: editor.twoColumns ? ListView.Vertical : ListView.Horizontal
                                model: editor.model.shelf
                                delegate: ShelfCard {
                                    width: editor.twoColumns ? shelfList.width : 200
                                }
                            }
                        }
                    }
                    Hairline {
                        Layout.fillHeight: editor.twoColumns
                        Layout.fillWidth: !editor.twoColumns
                        implicitWidth: 1
                        implicitHeight: 1
                        color: Theme.outlineVariant
                    }

                    // The references, and where a lifted round drops.
                    Item {
                        id: workspace
                        objectName: "workspace"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        // The empty drop place whole, or the caption and a few
                        // rounds of the order; the column scrolls for the rest.
                        Layout.preferredHeight: editor.model.roundCount === 0
                                                ? emptyWorkspace.implicitHeight + 32
                                                : orderHead.implicitHeight + 2 * 16 + 8 + editor.leastRefsHeight
                        Layout.maximumWidth: editor.roomy ? 760 : -1
                        Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                        Rectangle {
                            anchors.fill: parent
                            color: editor.dropHover ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.06)
                                                    : "transparent"
                            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                        }
                        DropArea {
                            objectName: "dropArea"
                            anchors.fill: parent
                            keys: ["text/plain"]
                            onEntered: editor.dropHover = true
                            onExited: editor.dropHover = false
                            onDropped: drop => {
                                editor.dropHover = false
                                editor.model.addRound(feedback.roundId)
                                drop.accept()
                            }
                        }
                        ColumnLayout {
                            id: emptyWorkspace
                            objectName: "emptyWorkspace"
                            anchors.centerIn: parent
                            width: Math.min(340, parent.width - 32)
                            visible: editor.model.roundCount === 0
                            spacing: 8
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 56
                                implicitHeight: 56
                                radius: 28
                                color: Theme.surfaceContainerHigh
                                Icon { anchors.centerIn: parent; glyph: "\ue945"; color: Theme.onSurfaceVariant }
                            }
                            AppText {
                                objectName: "dropTitle"
                                Layout.alignment: Qt.AlignHCenter
                                text: editor.dropHover ? "Drop to add" : "Drag rounds here"
                                font.pixelSize: Theme.titleMedium
                                font.weight: Font.Bold
                                color: editor.dropHover ? Theme.accent : Theme.onSurface
                            }
                            AppText {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                color: Theme.onSurfaceVariant
                                text: "Long-press a round on the left and drop it here, or just tap it to add. Drop the same round in twice to play each of its slots twice."
                            }
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 16
                            visible: editor.model.roundCount > 0
                            spacing: 8
                            ColumnLayout {
                                id: orderHead
                                Layout.fillWidth: true
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    Caption { objectName: "orderCaption"; text: "PLAYS IN ORDER" }
                                    Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }
                                }
                                AppText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    color: Theme.onSurfaceVariant
                                    text: "At play time, the heat interleaves the rounds slot-by-slot: each round contributes its 1st dance, then each its 2nd, and so on."
                                }
                            }
                            DeferrableReorderableList {
                                objectName: "refList"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                model: editor.model.refs
                                rowDelegate: RefRow {
                                    width: parent ? parent.width : 0
                                    rowModel: parent ? parent.model : null
                                    rowIndex: parent ? parent.index : -1
                                    reorderView: parent ? parent.reorderView : null
                                }
                                onReorder: (from, to) => editor.model.moveRef(from, to)
                            }
                        }
                    }

                    Hairline {
                        visible: editor.inspector
                        Layout.fillHeight: true
                        implicitWidth: 1
                        color: Theme.outlineVariant
                    }
                    Rectangle {
                        objectName: "heatInspector"
                        visible: editor.inspector
                        Layout.preferredWidth: 280
                        Layout.fillHeight: true
                        color: Theme.surfaceContainerLowest
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 10
                            Caption { text: "HEAT RUN" }
                            Repeater {
                                model: [["Rounds", editor.model.roundCount], ["Total slots", editor.model.totalSlots],
                                        ["Passes", editor.model.passes]]
                                RowLayout {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    AppText { text: modelData[0]; Layout.fillWidth: true; color: Theme.onSurfaceVariant }
                                    AppText {
                                        objectName: "stat_" + modelData[0]
                                        text: modelData[1]
                                        font.weight: Font.Bold
                                    }
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.4)
                            }
                            AppText {
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                color: Theme.onSurfaceVariant
                                text: "The heat plays each round slot-by-slot: first dances from every round, then second dances, and so on."
                            }
                            Item { Layout.fillHeight: true }
                            PlayButton { objectName: "inspectorPlayHeat"; Layout.fillWidth: true }
                            JoinLine { objectName: "inspectorJoinLine"; Layout.fillWidth: true; wrapMode: Text.WordWrap }
                        }
                    }
                }
            }
        }
    }

    component Pill: Rectangle {
        id: pill
        property string glyph: ""
        property string text: ""
        property bool live: true
        signal tapped()
        implicitHeight: 24
        implicitWidth: pillRow.implicitWidth + 16
        radius: 12
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            Icon { glyph: pill.glyph; size: 14; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                text: pill.text
                font.family: Theme.monoFontFamily
                font.pixelSize: Theme.labelSmall
                font.weight: Font.Bold
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea { anchors.fill: parent; enabled: pill.live; onClicked: pill.tapped() }
    }

    // One reference in play order. Its handle lifts it to a new place; the
    // lifted copy has no list and its handle does nothing.
    component RefRow: Item {
        id: row
        property var rowModel: null
        property int rowIndex: -1
        property var reorderView: null
        readonly property string refId: rowModel ? rowModel.refId : ""
        readonly property bool roundExists: rowModel ? rowModel.roundExists : false
        objectName: "ref_" + refId
        implicitHeight: rowLayout.implicitHeight + 16 + 8
        function openSettings() { if (row.roundExists) editor.openRefSettings(row.refId) }
        Rectangle {
            anchors { fill: parent; bottomMargin: 8 }
            radius: 8
            color: Theme.surfaceContainerLow
        }
        RowLayout {
            id: rowLayout
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
            spacing: 8
            Item {
                implicitWidth: 24
                implicitHeight: 40
                Icon { anchors.centerIn: parent; glyph: "\ue945"; size: 20; color: Theme.onSurfaceVariant }
                DeferrableDragStartListener {
                    objectName: "refHandle_" + row.refId
                    anchors.fill: parent
                    enabled: row.reorderView !== null
                    reorderTarget: row.reorderView
                    rowIndex: row.rowIndex
                }
            }
            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: Theme.surfaceContainerHigh
                AppText {
                    anchors.centerIn: parent
                    text: row.rowModel ? row.rowModel.number : ""
                    font.weight: Font.Bold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                AppText {
                    objectName: "refName"
                    text: row.rowModel ? row.rowModel.name : ""
                    font.weight: row.roundExists ? Font.Bold : Font.Normal
                    color: row.roundExists ? Theme.onSurface : Theme.onSurfaceVariant
                    Layout.fillWidth: true
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    AppText {
                        visible: row.roundExists
                        text: row.rowModel ? row.rowModel.slotText : ""
                        font.pixelSize: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    Pill {
                        objectName: "fadePill"
                        visible: text !== ""
                        glyph: "\ue3e9"
                        text: row.rowModel ? row.rowModel.fadePill : ""
                        live: row.roundExists
                        onTapped: row.openSettings()
                    }
                    Pill {
                        objectName: "spacerPill"
                        visible: text !== ""
                        glyph: row.rowModel ? row.rowModel.spacerIcon : ""
                        text: row.rowModel ? row.rowModel.spacerPill : ""
                        live: row.roundExists
                        onTapped: row.openSettings()
                    }
                }
            }
            AppIconButton {
                id: refSettings
                objectName: "refSettings"
                visible: row.roundExists
                // Tab and Shift+Tab out of the row go through the list.
                Keys.onPressed: (event) => { if (row.reorderView) row.reorderView.keyFromRowControl(refSettings, event) }
                glyph: "\ue429"
                color: row.rowModel && row.rowModel.customised ? Theme.accent : Theme.onSurfaceVariant
                tooltip: "Customize this round's settings for this heat"
                onClicked: row.openSettings()
            }
            AppIconButton {
                id: removeRef
                objectName: "removeRef"
                glyph: "\ue5cd"
                tooltip: "Remove from heat"
                Keys.onPressed: (event) => { if (row.reorderView) row.reorderView.keyFromRowControl(removeRef, event) }
                onClicked: editor.model.removeRef(row.refId)
            }
        }
    }

    // The lifted round: a raised chip that keeps the point it was grabbed at.
    Item {
        id: feedback
        objectName: "dragFeedback"
        property point grab: Qt.point(0, 0)
        property string roundId: ""
        property string name: ""
        visible: Drag.active
        z: 10
        width: feedbackRow.implicitWidth + 24
        height: 40
        Drag.dragType: Drag.Internal
        Drag.keys: ["text/plain"]
        Drag.hotSpot: grab
        // A soft shadow 6 px below, blurred over 16 px, as layers the
        // software renderer draws too.
        Repeater {
            model: 8
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * 2
                x: -grow / 2
                y: 6 - grow / 2
                width: feedback.width + grow
                height: feedback.height + grow
                radius: feedback.height / 2 + grow / 2
                color: "black"
                opacity: 0.05
            }
        }
        Rectangle {
            objectName: "dragChip"
            anchors.fill: parent
            radius: 20
            color: Theme.surfaceContainerHighest
        }
        Row {
            id: feedbackRow
            anchors.centerIn: parent
            spacing: 6
            Icon { glyph: "\ue425"; size: 18; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
            AppText { text: feedback.name; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
