import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.NowPlaying

// What the room plays and its transport. The place that shows the bar fixes
// `embedded` and `compact`; the layout comes from the bar's BarLayout, which
// follows the player. Without a view model the bar shows nothing.
Item {
    id: bar
    objectName: "nowPlayingBarView"
    required property NowPlayingViewModel vm
    property bool embedded: false
    property bool compact: false
    property real windowWidth: width
    // Emitted by the phone layouts; the room view opens the expanded player.
    signal openExpanded()

    BarLayout {
        id: layout
        player: bar.vm
        embedded: bar.embedded
        compact: bar.compact
        windowWidth: bar.windowWidth
        width: bar.width
    }
    readonly property real insetH: layout.horizontalInset
    readonly property real insetV: layout.verticalInset
    readonly property int content: layout.content
    // Whether the bar takes any space; its place follows this, not `visible`.
    readonly property bool shown: layout.shown

    implicitHeight: shown ? loader.implicitHeight + 2 * insetV : 0
    visible: shown
    layer.enabled: true

    Rectangle {
        anchors.fill: parent
        visible: !bar.embedded
        radius: 12
        color: Theme.surfaceContainer
        Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }
    }

    Loader {
        id: loader
        x: bar.insetH
        y: bar.insetV
        width: bar.width - 2 * bar.insetH
        sourceComponent: [null, emptyHint, phoneSpacer, compactSpacer, regularSpacer, searchCompact, hero, phoneMini,
                          regular][bar.content]
    }

    component TrackTexts: ColumnLayout {
        required property NowPlayingViewModel vm
        property int titleSize: 22
        property int maxTitleLines: 1
        spacing: 2
        Text {
            font.family: Theme.fontFamily
            visible: vm.roundIdentity.length > 0
            Layout.fillWidth: true
            text: vm.roundIdentity
            font.pixelSize: Theme.labelSmall
            font.bold: true
            font.letterSpacing: 1.2
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.85)
            elide: Text.ElideRight
        }
        Text {
            font.family: Theme.fontFamily
            Layout.fillWidth: true
            text: vm.title
            font.pixelSize: titleSize
            font.bold: true
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: maxTitleLines
            elide: Text.ElideRight
        }
        Text {
            font.family: Theme.fontFamily
            Layout.fillWidth: true
            visible: vm.artist.length > 0
            text: vm.artist
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurfaceVariant
            elide: Text.ElideRight
        }
    }

    component BpmBadge: Rectangle {
        required property NowPlayingViewModel vm
        property bool heroForm: false
        visible: vm.bpm > 0
        implicitWidth: Math.max(heroForm ? 132 : 70, badgeColumn.implicitWidth + 20)
        implicitHeight: badgeColumn.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
        Column {
            id: badgeColumn
            anchors.centerIn: parent
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: vm.bpm
                font.family: Theme.monoFontFamily
                font.bold: true
                font.pixelSize: heroForm ? 40 : 22
                color: Theme.primary
            }
            Text {
                font.family: Theme.fontFamily
                anchors.horizontalCenter: parent.horizontalCenter
                text: "BPM"
                font.bold: true
                font.pixelSize: Theme.labelSmall
                color: Theme.primary
            }
        }
    }

    component SourcePill: Rectangle {
        required property NowPlayingViewModel vm
        visible: vm.sourcePillLabel.length > 0
        readonly property color brand: vm.sourcePillColor.length > 0 ? vm.sourcePillColor : "transparent"
        implicitWidth: pillRow.implicitWidth + 16
        implicitHeight: 22
        radius: 11
        color: Qt.rgba(brand.r, brand.g, brand.b, 0.12)
        border.color: Qt.rgba(brand.r, brand.g, brand.b, 0.45)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle { width: 6; height: 6; radius: 3; color: brand; anchors.verticalCenter: parent.verticalCenter }
            Text { font.family: Theme.fontFamily; text: vm.sourcePillLabel; font.pointSize: 8.6; font.weight: Font.DemiBold; color: brand }
        }
    }

    Component {
        id: emptyHint
        RowLayout {
            height: 52
            spacing: 12
            Rectangle {
                width: 36; height: 36; radius: 8
                color: Theme.surfaceContainerHighest
                NpIcon { anchors.centerIn: parent; glyph: "\ue405"; size: 20; color: Theme.onSurfaceVariant }
            }
            Text {
                font.family: Theme.fontFamily
                Layout.fillWidth: true
                text: "Add a song to the queue to cue it up."
                font.pixelSize: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
            TransportButton { implicitWidth: 32; iconSize: 18; glyph: "\ue5cd"; tip: "Dismiss"; onClicked: bar.vm.dismissHint() }
        }
    }

    Component {
        id: regular
        ColumnLayout {
            spacing: 8
            RowLayout {
                objectName: "trackRow"
                Layout.fillWidth: true
                spacing: 14
                ArtworkTile { vm: bar.vm; size: 56; radius: 8 }
                TrackTexts { vm: bar.vm; Layout.fillWidth: true; titleSize: 22 }
                BpmBadge { vm: bar.vm }
                SourcePill { vm: bar.vm }
            }
            ScrubRow { vm: bar.vm; Layout.fillWidth: true }
            GridLayout {
                id: transportRow
                Layout.fillWidth: true
                columns: layout.speedBeside ? 2 : 1
                Row {
                    spacing: 8
                    Layout.alignment: Qt.AlignHCenter
                    TransportButton { glyph: "\ue045"; tip: bar.vm.previousTooltip; onClicked: bar.vm.prev(); anchors.verticalCenter: parent.verticalCenter }
                    PlayPauseButton { vm: bar.vm; size: 64 }
                    TransportButton { objectName: "nextButton"; glyph: "\ue044"; tip: bar.vm.nextTooltip; onClicked: bar.vm.next(); anchors.verticalCenter: parent.verticalCenter }
                }
                SpeedSlider { objectName: "speedControl"; vm: bar.vm; Layout.fillWidth: true }
            }
            StatusFootnote { vm: bar.vm; Layout.fillWidth: true }
        }
    }

    Component {
        id: hero
        ColumnLayout {
            spacing: 10
            RowLayout {
                objectName: "trackRow"
                Layout.fillWidth: true
                spacing: 20
                ArtworkTile { vm: bar.vm; size: 144; radius: 12 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Rectangle {
                        objectName: "livePill"
                        opacity: bar.vm.live ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
                        implicitWidth: liveRow.implicitWidth + 14
                        implicitHeight: 22
                        radius: 11
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.16)
                        border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.34)
                        Row {
                            id: liveRow
                            anchors.centerIn: parent
                            spacing: 4
                            NpIcon { glyph: "\ue01d"; size: 14; color: Theme.primary }
                            Text { font.family: Theme.fontFamily; text: "LIVE"; font.pixelSize: Theme.labelSmall; font.weight: Font.ExtraBold; color: Theme.primary }
                        }
                    }
                    TrackTexts {
                        vm: bar.vm
                        Layout.fillWidth: true
                        // Two lines always, so a short title does not move the rows below.
                        Layout.preferredHeight: implicitHeight
                        titleSize: 36
                        maxTitleLines: 2
                    }
                    Item {
                        Layout.preferredHeight: 26
                        Layout.fillWidth: true
                        SourcePill { vm: bar.vm; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                BpmBadge { vm: bar.vm; heroForm: true }
            }
            ScrubRow { vm: bar.vm; Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TransportButton { glyph: "\ue045"; tip: bar.vm.previousTooltip; onClicked: bar.vm.prev() }
                PlayPauseButton { vm: bar.vm; size: 88 }
                TransportButton { objectName: "nextButton"; glyph: "\ue044"; tip: bar.vm.nextTooltip; onClicked: bar.vm.next() }
                SpeedSlider { vm: bar.vm; hero: true; Layout.fillWidth: true }
            }
            StatusFootnote { vm: bar.vm; Layout.fillWidth: true }
        }
    }

    Component {
        id: phoneMini
        ColumnLayout {
            spacing: 4
            StatusFootnote { vm: bar.vm; phone: true; Layout.fillWidth: true }
            OpenPlayerArea {
                Layout.fillWidth: true
                RowLayout {
                    objectName: "trackRow"
                    width: parent.width
                    height: 44
                    spacing: 10
                    ArtworkTile { vm: bar.vm; size: 44; radius: 8 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: bar.vm.title; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
                        Text {
                            font.family: Theme.fontFamily
                            Layout.fillWidth: true
                            text: bar.vm.phoneSubtitle
                            font.pixelSize: Theme.bodySmall
                            color: bar.vm.phoneSubtitleUnavailable ? Theme.error : Theme.onSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                    PlayPauseButton { vm: bar.vm; size: 44 }
                    TransportButton { objectName: "nextButton"; implicitWidth: 44; iconSize: 24; glyph: "\ue044"; tip: bar.vm.nextTooltip; onClicked: bar.vm.next() }
                }
                ProgressBar {
                    objectName: "phoneProgress"
                    y: 48
                    width: parent.width
                    height: 3
                    from: 0; to: 1
                    value: bar.vm.progress
                    indeterminate: bar.vm.loading
                    Accessible.name: bar.vm.progressLabel
                }
            }
        }
    }

    Component {
        id: searchCompact
        RowLayout {
            objectName: "trackRow"
            spacing: 10
            ArtworkTile { vm: bar.vm; size: 40; radius: 8 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: bar.vm.title; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
                Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: bar.vm.artist; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant; elide: Text.ElideRight }
            }
            PlayPauseButton { vm: bar.vm; size: 44; visible: bar.vm.canControl }
        }
    }

    component Countdown: Column {
        required property NowPlayingViewModel vm
        spacing: 4
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            NpIcon { glyph: vm.spacerGlyph; size: 14; color: Theme.onSurfaceVariant }
            Text { font.family: Theme.fontFamily; text: vm.countdownHeader; font.pixelSize: Theme.labelSmall; font.letterSpacing: 2; color: Theme.onSurfaceVariant }
        }
        NpIcon {
            visible: vm.isClapBreak
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: vm.spacerGlyph; size: 52
            color: vm.clapListening ? Theme.primary : Theme.onSurfaceVariant
        }
        Text {
            objectName: "countdownBody"
            anchors.horizontalCenter: parent.horizontalCenter
            text: vm.countdownBody
            font.family: vm.isClapBreak ? Theme.fontFamily : Theme.monoFontFamily
            font.pixelSize: vm.isClapBreak ? Theme.bodySmall : 56
            font.bold: !vm.isClapBreak
            color: vm.isClapBreak ? Theme.onSurface : Theme.primary
        }
        Text {
            font.family: Theme.fontFamily
            visible: vm.countInText.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: vm.countInText
            font.pixelSize: Theme.labelSmall
            color: Theme.onSurfaceVariant
        }
    }

    Component {
        id: regularSpacer
        ColumnLayout {
            spacing: 8
            Countdown { vm: bar.vm; Layout.alignment: Qt.AlignHCenter }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                TransportButton { glyph: "\ue045"; tip: bar.vm.previousTooltip; onClicked: bar.vm.prev(); anchors.verticalCenter: parent.verticalCenter }
                PlayPauseButton { vm: bar.vm; size: 64 }
                TransportButton { objectName: "nextButton"; glyph: "\ue044"; tip: bar.vm.spacerNextTooltip; onClicked: bar.vm.next(); anchors.verticalCenter: parent.verticalCenter }
            }
            ColumnLayout {
                visible: bar.vm.fillerActive
                Layout.alignment: Qt.AlignHCenter
                Button {
                    objectName: "holdButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: bar.vm.holdLabel
                    icon.color: bar.vm.spacerHeld ? Theme.primary : Theme.onSurfaceVariant
                    onClicked: bar.vm.toggleSpacerHold()
                }
                Text {
                    font.family: Theme.fontFamily
                    visible: bar.vm.spacerHeld
                    Layout.alignment: Qt.AlignHCenter
                    text: bar.vm.heldText
                    font.pixelSize: Theme.labelSmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    component CompactSpacerRow: RowLayout {
        required property NowPlayingViewModel vm
        spacing: 10
        Rectangle {
            width: 40; height: 40; radius: 8
            color: Theme.surfaceContainerHighest
            NpIcon { anchors.centerIn: parent; glyph: vm.spacerGlyph; size: 20; color: Theme.onSurfaceVariant }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text { font.family: Theme.fontFamily; Layout.fillWidth: true; text: vm.compactSpacerTitle; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
            Text { font.family: Theme.fontFamily; objectName: "compactStatus"; Layout.fillWidth: true; text: vm.compactSpacerStatus; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant; elide: Text.ElideRight }
        }
        PlayPauseButton { vm: bar.vm; size: 44 }
        TransportButton { objectName: "nextButton"; implicitWidth: 40; iconSize: 24; glyph: "\ue044"; tip: vm.spacerNextTooltip; onClicked: vm.next() }
    }

    Component {
        id: compactSpacer
        CompactSpacerRow { vm: bar.vm }
    }

    Component {
        id: phoneSpacer
        OpenPlayerArea {
            CompactSpacerRow { vm: bar.vm; anchors.centerIn: parent; width: parent.width }
        }
    }

    // The phone forms' touch area: a tap that no inner button takes, or a
    // quick upward fling, opens the expanded player.
    component OpenPlayerArea: Item {
        implicitHeight: 52
        Accessible.role: Accessible.Button
        Accessible.name: "Open full-screen player"
        TapHandler { onTapped: bar.openExpanded() }
        DragHandler {
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            onActiveChanged: if (!active && bar.vm.flingOpens(centroid.velocity.y)) bar.openExpanded()
        }
    }
}
