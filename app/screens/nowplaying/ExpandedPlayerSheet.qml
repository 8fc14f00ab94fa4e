import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.NowPlaying

// The expanded player of a phone-sized window: large art, the texts, the
// scrub row, big transport, speed, what comes next and the footnote. The
// host places it as a bottom sheet 92 % of the window high.
Rectangle {
    id: sheet
    required property NowPlayingViewModel vm
    signal collapse()
    // Dragged down by its header: how far below its place it is held, and
    // where and how fast it was let go (the host decides whether it closes).
    property real dragOffset: 0
    signal dragEnded(real offset, real velocity)
    // Only the top corners are rounded: the bottom ones are covered.
    radius: 12
    // The cover's tint at the top, fading into the plain surface below.
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Qt.tint(Theme.surface, layout.backgroundTint)
            Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }
        }
        GradientStop { position: 1; color: Theme.surface }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 12; color: Theme.surface }

    AmbientTint {
        id: coverTint
        coverUrl: sheet.vm.coverUrl
    }
    ExpandedSheetLayout {
        id: layout
        objectName: "sheetLayout"
        width: sheet.width
        height: sheet.height
        coverTint: coverTint.tint
    }
    readonly property real art: layout.artSize
    // The scroll reaches this far past the content's insets, so the focus
    // ring of a control at the column's edge is not cut by its clip.
    readonly property real ringRoom: 4
    readonly property bool spacer: vm.spacerStage

    Flickable {
        id: sheetScroll
        objectName: "sheetScroll"
        anchors.fill: parent
        anchors.leftMargin: layout.sideInset - sheet.ringRoom
        anchors.rightMargin: layout.sideInset - sheet.ringRoom
        anchors.bottomMargin: layout.bottomInset
        contentHeight: Math.max(column.implicitHeight, height)
        clip: true
        // Tab down a low window reaches the controls under the fold.
        FocusInView { flickable: sheetScroll }
        // The player's error is scrolled into sight, whether it comes while
        // the sheet is open or is there when it opens: under the fold it
        // would leave a stopped song without a word. It follows the
        // footnote's growth, so its last line shows once it has grown; the
        // same error again leaves where the user scrolled alone.
        property string revealedError: ""
        Component.onCompleted: revealedError = sheet.vm.footnoteIsError ? sheet.vm.footnoteText : ""
        function revealError() {
            if (!sheet.vm.footnoteIsError || footnote.height <= 0) return
            const bottom = footnote.y + footnote.height
            if (bottom <= contentY + height) return
            contentY = Math.max(0, Math.min(bottom - height, contentHeight - height))
        }
        Connections {
            target: footnote
            function onHeightChanged() { Qt.callLater(sheetScroll.revealError) }
        }
        Connections {
            target: sheet.vm
            function onFootnoteChanged() {
                const error = sheet.vm.footnoteIsError ? sheet.vm.footnoteText : ""
                if (error === sheetScroll.revealedError) return
                sheetScroll.revealedError = error
                Qt.callLater(sheetScroll.revealError)
            }
        }
        ColumnLayout {
            id: column
            objectName: "sheetColumn"
            visible: sheet.vm.hasItem
            x: sheet.ringRoom
            width: parent.width - 2 * sheet.ringRoom
            height: Math.max(implicitHeight, layout.innerHeight)
            spacing: 10
            Item {
                objectName: "sheetHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                Rectangle { anchors.centerIn: parent; width: 36; height: 4; radius: 2; color: Theme.outlineVariant }
                // The sheet follows the pointer down, measured in the
                // window: the header moves with it.
                DragHandler {
                    id: pull
                    target: null
                    xAxis.enabled: false
                    onCentroidChanged: if (active) sheet.dragOffset = Math.max(0, centroid.scenePosition.y - centroid.scenePressPosition.y)
                    onActiveChanged: {
                        if (active) return
                        const offset = sheet.dragOffset
                        sheet.dragOffset = 0
                        sheet.dragEnded(offset, centroid.velocity.y)
                    }
                }
                AppIconButton {
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                    objectName: "collapseButton"
                    implicitWidth: 40; implicitHeight: implicitWidth; size: 26; glyph: "\ue5cf"; tooltip: "Collapse player"
                    onClicked: sheet.collapse()
                }
            }
            Item { Layout.fillHeight: true }
            ArtworkTile {
                visible: !sheet.spacer
                Layout.alignment: Qt.AlignHCenter
                row: sheet.vm; size: sheet.art; radius: 8
            }
            Rectangle {
                objectName: "countdownBox"
                visible: sheet.spacer
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: sheet.art; implicitHeight: layout.countdownBoxHeight; radius: 12
                color: Theme.surfaceContainer
                SpacerCountdown { vm: sheet.vm; anchors.centerIn: parent }
            }
            ColumnLayout {
                visible: !sheet.spacer
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    visible: sheet.vm.roundIdentity.length > 0
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.vm.roundIdentity
                    font.pixelSize: Theme.labelSmall
                    font.bold: true
                    font.letterSpacing: 1.2
                    color: Qt.alpha(Theme.accent, 0.85)
                    elide: Text.ElideRight
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.vm.title
                    font.pixelSize: 24; font.bold: true
                    color: Theme.onSurface
                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                }
                AppText { visible: sheet.vm.artist.length > 0; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: sheet.vm.artist; font.pixelSize: Theme.bodyMedium; color: Theme.onSurfaceVariant; elide: Text.ElideRight }
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    spacing: 8
                    BpmBadge { row: sheet.vm; anchors.verticalCenter: parent.verticalCenter }
                    SourcePill { row: sheet.vm; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            Item { Layout.fillHeight: true }
            ScrubRow { visible: !sheet.spacer; vm: sheet.vm; Layout.fillWidth: true }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 16
                TransportButton { implicitWidth: 48; size: 30; glyph: "\ue045"; tooltip: sheet.vm.previousTooltip; onClicked: sheet.vm.prev(); anchors.verticalCenter: parent.verticalCenter }
                PlayPauseButton { vm: sheet.vm; size: 88 }
                TransportButton { objectName: "sheetNextButton"; implicitWidth: 48; size: 30; glyph: "\ue044"; tooltip: sheet.vm.nextTooltip; onClicked: sheet.vm.next(); anchors.verticalCenter: parent.verticalCenter }
            }
            AppButton {
                objectName: "sheetHoldButton"
                visible: sheet.spacer && sheet.vm.fillerActive
                Layout.alignment: Qt.AlignHCenter
                implicitHeight: 48
                text: sheet.vm.holdLabel
                iconGlyph: sheet.vm.holdGlyph
                onClicked: sheet.vm.toggleSpacerHold()
            }
            AppText {
                visible: sheet.spacer && sheet.vm.fillerActive && sheet.vm.spacerHeld
                Layout.alignment: Qt.AlignHCenter
                text: sheet.vm.expandedHeldText
                font.pixelSize: Theme.labelSmall; color: Theme.onSurfaceVariant
            }
            SpeedSlider { visible: !sheet.spacer; vm: sheet.vm; Layout.fillWidth: true }
            AppText {
                objectName: "upNext"
                visible: text.length > 0
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheet.vm.upNext
                font.pixelSize: Theme.labelSmall
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
            StatusFootnote { id: footnote; objectName: "footnote"; vm: sheet.vm; phone: true; Layout.fillWidth: true }
        }
    }
}
