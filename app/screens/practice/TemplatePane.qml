import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// One kind's templates: the list and the editor of the selected one, side
// by side from 720 px (or with the wide flag), else one at a time with a
// back bar over the editor.
Item {
    id: pane
    objectName: "templatePane"

    required property TemplateListController list
    required property PracticeViewModels viewModels
    required property bool wide
    readonly property bool twoPane: wide || width >= 720
    // The least height the lists and an empty detail are usable in, for a
    // host that scrolls rather than squeeze them (the narrow room's tab).
    readonly property real leastHeight: {
        const least = (loader) => loader.item && loader.item.leastHeight !== undefined ? loader.item.leastHeight : 0
        return twoPane ? Math.max(least(twoPaneList), least(twoPaneDetail)) : least(singlePane)
    }

    Binding { target: pane.list; property: "twoPane"; value: pane.twoPane }

    // The prompts, the confirmation and the menus are the window's dialog
    // host's: the prompts stay while the session does (a name is the
    // user's, not the room's), the confirmation while the list lives, the
    // menus while the item that asked does.
    Connections {
        target: pane.list
        function onPromptRequested(purpose, id, title, hint, initial) {
            pane.viewModels.openTemplatePrompt(pane.list, purpose, id, title, hint, initial, pane)
        }
        function onConfirmRequested(id, title, message) {
            pane.viewModels.openWith("template-delete", pane.list, pane,
                                     { templateId: id, title: title, message: message })
        }
    }

    function openNewMenu(anchor) {
        pane.viewModels.openWith("new-round-menu", pane.list, anchor,
                                 { anchorPoint: anchor.mapToItem(null, 0, anchor.height + 4) })
    }

    function openNew(anchor) {
        if (pane.list.newOpensMenu) openNewMenu(anchor)
        else pane.list.requestCreate()
    }

    // --- the list ---------------------------------------------------------
    component ListPane: ColumnLayout {
        id: listPane
        spacing: 0
        // The header and the empty state whole, or three rows.
        readonly property real leastHeight: listHeader.implicitHeight + 2 * 8 + 1
                                            + (pane.list.count === 0 ? emptyList.implicitHeight : 3 * 60 + 16)
        // The row of the template left, else "New".
        function takeKeyboard(reason, templateId) {
            if (rows.visible) {
                rows.forceLayout()
                const shown = rows.contentItem.children
                for (let i = 0; i < shown.length; ++i) {
                    if (shown[i].templateId === templateId) { shown[i].forceActiveFocus(reason); return }
                }
            }
            newButton.forceActiveFocus(reason)
        }
        RowLayout {
            id: listHeader
            Layout.fillWidth: true
            // Close above and below: under the now-playing bar of a laptop's
            // narrow room, the empty list's last action keeps its room.
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8
            Icon { glyph: pane.list.iconGlyph; size: 20; color: Theme.accent }
            AppText {
                text: pane.list.title
                font.pixelSize: Theme.titleMedium
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            NewTemplateButton {
                id: newButton
                objectName: "newTemplate"
                dropDown: pane.list.newOpensMenu
                enabled: !pane.list.busy
                onClicked: pane.openNew(newButton)
            }
        }
        Hairline { Layout.fillWidth: true; implicitHeight: 1; color: Theme.outlineVariant }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Shorter than the empty state (a short window), it scrolls
            // under the header rather than being drawn over it.
            Flickable {
                id: emptyScroll
                objectName: "emptyListScroll"
                anchors.fill: parent
                visible: pane.list.count === 0
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, emptyList.implicitHeight)
                boundsBehavior: Flickable.StopAtBounds
                // The keyboard's control is kept in sight.
                function keepInSight(item) {
                    const top = item.mapToItem(emptyScroll.contentItem, 0, 0).y
                    const wanted = Math.max(Math.min(contentY, top), top + item.height - height)
                    contentY = Math.max(0, Math.min(wanted, contentHeight - height))
                }
                AppEmptyState {
                    id: emptyList
                    objectName: "emptyList"
                    width: emptyScroll.width
                    height: emptyScroll.contentHeight
                    compact: pane.list.compactEmptyList
                    iconText: pane.list.iconGlyph
                    title: pane.list.emptyListTitle
                    message: pane.list.emptyListMessage
                    AppButton {
                        id: createFirst
                        kind: "tonal"
                        iconGlyph: "\ue145"
                        text: pane.list.emptyListAction
                        onClicked: pane.list.requestCreate()
                        onActiveFocusChanged: if (activeFocus) emptyScroll.keepInSight(createFirst)
                    }
                    AppButton {
                        id: fromPreset
                        objectName: "fromPreset"
                        visible: pane.list.newOpensMenu
                        kind: "outlined"
                        iconGlyph: "\ue65f"
                        text: "From preset"
                        onClicked: pane.openNewMenu(fromPreset)
                        onActiveFocusChanged: if (activeFocus) emptyScroll.keepInSight(fromPreset)
                    }
                }
            }
            AppListView {
                id: rows
                objectName: "templateRows"
                anchors.fill: parent
                anchors.margins: 8
                visible: pane.list.count > 0
                clip: true
                spacing: 4
                model: pane.list.model
                // A template deleted (here or elsewhere) while its row held
                // the keyboard: the keyboard goes on to the row in its place,
                // or to "New" when none is left, not to the window's start.
                KeyboardList { view: rows; idRole: "templateId"; stop: newButton }
                delegate: ItemDelegate {
                    id: row
                    required property string templateId
                    required property string name
                    required property string summary
                    required property string initials
                    required property int hue
                    required property bool selected
                    required property int index
                    objectName: "row_" + templateId
                    width: rows.width
                    height: 56
                    onClicked: pane.list.select(templateId)
                    // Tab reaches each template in list order; Enter opens it.
                    focusPolicy: Qt.StrongFocus
                    Keys.onReturnPressed: (event) => { row.clicked(); event.accepted = true }
                    Keys.onEnterPressed: (event) => { row.clicked(); event.accepted = true }
                    onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    background: Rectangle {
                        radius: 8
                        color: row.selected ? Theme.surfaceContainerHigh
                                            : row.hovered ? Theme.surfaceContainerLow : "transparent"
                        Behavior on color { ColorAnimation { duration: 120 } }
                        // Inside the row: the list clips what lies past its edges.
                        FocusRing { visible: row.visualFocus; anchors.margins: 1; radius: parent.radius }
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Item {
                            objectName: "monogram"
                            implicitWidth: 36
                            implicitHeight: 36
                            // Plain tiles (heats) take the surface; coloured
                            // ones run their hue from top-left to bottom-right.
                            Rectangle {
                                anchors.fill: parent
                                visible: !pane.list.colouredTiles
                                radius: 6
                                color: Theme.surfaceContainerHigh
                            }
                            MonogramTile {
                                anchors.fill: parent
                                visible: pane.list.colouredTiles
                                hue: row.hue
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 6
                                color: "transparent"
                                border.width: row.selected ? 2 : 0
                                border.color: Theme.outline
                            }
                            AppText {
                                anchors.centerIn: parent
                                visible: pane.list.initialsInTiles
                                text: row.initials
                                color: "white"
                                font.pixelSize: 13
                                font.weight: Font.Bold
                            }
                            Icon {
                                anchors.centerIn: parent
                                visible: !pane.list.initialsInTiles
                                glyph: pane.list.iconGlyph
                                size: pane.list.colouredTiles ? 18 : 20
                                color: pane.list.colouredTiles ? "white"
                                       : row.selected ? Theme.accent : Theme.onSurfaceVariant
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            AppText {
                                text: row.name
                                font.weight: row.selected ? Font.Bold : Font.DemiBold
                                Layout.fillWidth: true
                            }
                            AppText {
                                text: row.summary
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.bodySmall
                                Layout.fillWidth: true
                            }
                        }
                        AppIconButton {
                            id: more
                            objectName: "rowActions_" + row.templateId
                            glyph: "\ue5d4"
                            tooltip: pane.list.actionsTooltip
                            opacity: row.hovered || row.selected ? 0.9 : Theme.mutedOpacity
                            onClicked: pane.viewModels.openWith("template-actions", pane.list, more,
                                { templateId: row.templateId, anchorPoint: more.mapToItem(null, 0, more.height) })
                        }
                    }
                }
            }
        }
    }

    // --- the detail -------------------------------------------------------
    component Detail: Item {
        id: detail
        property bool editorWide: false
        readonly property real leastHeight: emptyDetail.visible ? emptyDetail.implicitHeight : 0
        AppEmptyState {
            id: emptyDetail
            objectName: "emptyDetail"
            anchors.fill: parent
            visible: !pane.list.hasSelection
            iconText: pane.list.iconGlyph
            title: pane.list.emptyDetailTitle
            message: pane.list.emptyDetailMessage
        }
        // A fresh editor for every template picked.
        Repeater {
            model: pane.list.hasSelection ? [pane.list.selectedId] : []
            Loader {
                id: editorLoader
                required property string modelData
                width: detail.width
                height: detail.height
                sourceComponent: pane.list.kindNoun === "heat" ? heatEditor
                               : pane.list.kindNoun === "social" ? socialEditor : roundEditor
                Component {
                    id: roundEditor
                    RoundEditor {
                        viewModels: pane.viewModels
                        roundId: editorLoader.modelData
                        wide: detail.editorWide
                    }
                }
                Component {
                    id: socialEditor
                    SocialEditor {
                        viewModels: pane.viewModels
                        socialId: editorLoader.modelData
                    }
                }
                Component {
                    id: heatEditor
                    HeatEditor {
                        viewModels: pane.viewModels
                        heatId: editorLoader.modelData
                        wide: detail.editorWide
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "twoPaneLayout"
        anchors.fill: parent
        visible: pane.twoPane
        spacing: 0
        Loader {
            id: twoPaneList
            active: pane.twoPane
            Layout.preferredWidth: pane.wide ? 300 : 280
            Layout.fillHeight: true
            sourceComponent: ListPane {}
        }
        Hairline { Layout.fillHeight: true; implicitWidth: 1; color: Theme.outlineVariant }
        Loader {
            id: twoPaneDetail
            active: pane.twoPane
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: Detail { editorWide: pane.wide }
        }
    }

    Loader {
        id: singlePane
        objectName: "singlePaneLayout"
        anchors.fill: parent
        active: !pane.twoPane
        visible: active
        sourceComponent: pane.list.hasSelection ? singleEditor : singleList

        // The list and the editor replace each other here, and the control
        // that held the keyboard goes with its layout: the keyboard moves on
        // to the back button over the template opened, or back to that
        // template's row, rather than falling to the window's first control.
        property bool keyboardInside: false
        property bool byKeys: false
        property string leftId: ""
        readonly property Item focused: Window.activeFocusItem
        // The Loader itself, or the window, keeps the keyboard when its
        // layout goes: nothing in sight holds it then.
        function lost(item) {
            return !item || !item.parent || item === Window.contentItem || item === singlePane || !item.visible
                   || (item.parent === Window.contentItem && !item.activeFocusOnTab)
        }
        // A menu or a dialog over the window takes the keyboard for a while
        // and hands it back: where it was before still counts.
        function inOverlay(item) {
            for (let up = item; up; up = up.parent)
                if (up === Overlay.overlay) return true
            return false
        }
        function holds(item) {
            for (let up = item; up; up = up.parent)
                if (up === singlePane) return true
            return false
        }
        // The new layout is owed the keyboard until it lands somewhere real.
        property bool owed: false
        onFocusedChanged: {
            const item = focused
            // Focus lost with the layout it was in says nothing new.
            if (lost(item)) {
                if (owed) handOver()
                return
            }
            if (inOverlay(item)) return
            owed = false
            keyboardInside = holds(item)
            byKeys = item.visualFocus === true || item.focusReason === Qt.TabFocusReason
                     || item.focusReason === Qt.BacktabFocusReason
        }
        Connections {
            target: pane.list
            function onSelectionChanged() {
                if (pane.list.hasSelection) singlePane.leftId = pane.list.selectedId
            }
        }
        onLoaded: {
            if (!keyboardInside) return
            owed = true
            // A menu or a dialog still closing hands it over when it has.
            if (lost(focused)) handOver()
        }
        function handOver() {
            // Once the new layout's rows are in.
            Qt.callLater(() => {
                if (!singlePane.owed || !singlePane.lost(singlePane.focused) || !singlePane.item) return
                singlePane.owed = false
                singlePane.item.takeKeyboard(singlePane.byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason,
                                             singlePane.leftId)
            })
        }
    }
    Component { id: singleList; ListPane {} }
    Component {
        id: singleEditor
        ColumnLayout {
            spacing: 0
            function takeKeyboard(reason) { backToList.forceActiveFocus(reason) }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 4
                spacing: 4
                AppIconButton {
                    id: backToList
                    objectName: "backToList"
                    glyph: "\ue5c4"
                    tooltip: pane.list.backTooltip
                    onClicked: pane.list.back()
                }
                AppText {
                    text: pane.list.selectedName
                    font.weight: Font.Bold
                    Layout.fillWidth: true
                }
            }
            Detail { Layout.fillWidth: true; Layout.fillHeight: true }
        }
    }
}
