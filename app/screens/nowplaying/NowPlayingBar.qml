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
    // The place leaves the hero form its height; a short room keeps the
    // default form.
    property bool heroFits: true
    // Emitted by the phone layouts; the room view opens the expanded player.
    signal openExpanded()

    BarLayout {
        id: layout
        objectName: "barLayout"
        player: bar.vm
        embedded: bar.embedded
        compact: bar.compact
        windowWidth: bar.windowWidth
        heroFits: bar.heroFits
        width: bar.width
        coverTint: coverTint.tint
    }
    readonly property real insetH: layout.horizontalInset
    readonly property real insetV: layout.verticalInset
    readonly property int content: layout.content
    // Whether the bar takes any space; its place follows this, not `visible`.
    readonly property bool shown: layout.shown

    // A song and a break share one height at a width: the song's, with room
    // for every line a song may show, so the next song, a break or an error
    // line never moves what sits under the bar or a control in it.
    readonly property bool holdsHeight: content === 4 || content === 6 || content === 8
    // The lines a song may show, measured in their fonts whether or not
    // this song shows them.
    AppText { id: roundRuler; visible: false; text: "R"; font.pixelSize: Theme.labelSmall; font.bold: true }
    AppText { id: titleRuler; visible: false; text: "T"; font.pixelSize: 24; font.bold: true }
    AppText { id: artistRuler; visible: false; text: "A"; font.pixelSize: Theme.bodyMedium }
    AppText { id: heroRoundRuler; visible: false; text: "R"; font.pixelSize: Theme.labelLarge; font.bold: true }
    AppText { id: heroArtistRuler; visible: false; text: "A"; font.pixelSize: Theme.titleMedium }
    readonly property real trackRowHeight: Math.max(56, roundRuler.implicitHeight + titleRuler.implicitHeight
                                                        + artistRuler.implicitHeight + 2 * 2)
    // The LIVE pill, the round line, the two-line title, the artist and the
    // source pill's row.
    readonly property real heroRowHeight: Math.max(144, 22 + heroRoundRuler.implicitHeight + vm.heroTitleHeight
                                                       + heroArtistRuler.implicitHeight + 26 + 4 * 4)
    // The default form's rows stand this far apart: close, so the queue
    // under the console keeps the height.
    readonly property real regularGap: 5
    // The speed controls: their step buttons' row over the slider's 32 px.
    readonly property real speedHeight: 32 + 2 + 32
    readonly property real heroSpeedHeight: 56 + 2 + 32
    // However wide the pane, the speed control stays a hand's width.
    readonly property real speedMaxWidth: 360
    // The footnote ends the song's forms and takes the bottom inset.
    readonly property real songHeight: layout.heroWidth
        ? heroRowHeight + 48 + Math.max(88, heroSpeedHeight) + vm.footnoteHeight + 2 * 10 + 2 - insetV
        : trackRowHeight + 48 + (layout.speedBeside ? Math.max(64, speedHeight) : 64 + regularGap + speedHeight)
          + vm.footnoteHeight + 2 * regularGap - insetV
    // What a song's hero form takes with its insets, whichever form shows:
    // the room measures with it whether it fits.
    readonly property real heroHeight: heroRowHeight + 48 + Math.max(88, heroSpeedHeight) + vm.footnoteHeight
                                       + 2 * 10 + 2 + 14
    readonly property real contentHeight: holdsHeight ? Math.max(bar.loader.implicitHeight, songHeight)
                                                      : bar.loader.implicitHeight

    implicitHeight: shown ? contentHeight + 2 * insetV : 0
    visible: shown
    layer.enabled: true

    // The cover's tint, laid over the card by the layout's rule.
    AmbientTint {
        id: coverTint
        coverUrl: bar.vm.coverUrl
    }

    Rectangle {
        objectName: "barCard"
        anchors.fill: parent
        visible: !bar.embedded
        radius: 12
        color: Qt.tint(Theme.surfaceContainer, layout.cardTint)
        Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutCubic } }
    }

    // The form shown and the one shown before it are both kept once made: a
    // song and a break take turns at every break, and making a form again
    // holds the window for a frame just as the music changes. The form not
    // shown stands outside the window, where it is neither drawn nor reached.
    readonly property var forms: [null, emptyHint, phoneSpacer, compactSpacer, regularSpacer, searchCompact, hero,
                                  phoneMini, regular]
    property int frontForm: -1
    property int backForm: -1
    property bool frontShown: true
    readonly property Loader loader: frontShown ? frontLoader : backLoader
    function keepForms() {
        if (content === frontForm) {
            frontShown = true
        } else if (content === backForm) {
            frontShown = false
        } else if (frontShown) {
            // The form off screen makes way for the new one.
            backForm = content
            frontShown = false
        } else {
            frontForm = content
            frontShown = true
        }
    }
    onContentChanged: keepForms()
    Component.onCompleted: keepForms()
    component FormLoader: Loader {
        x: bar.insetH
        y: bar.insetV
        width: bar.width - 2 * bar.insetH
        height: bar.contentHeight
    }
    FormLoader {
        id: frontLoader
        parent: bar.frontShown ? bar : null
        visible: bar.frontShown
        sourceComponent: bar.frontForm >= 0 ? bar.forms[bar.frontForm] : null
    }
    FormLoader {
        id: backLoader
        parent: bar.frontShown ? null : bar
        visible: !bar.frontShown
        sourceComponent: bar.backForm >= 0 ? bar.forms[bar.backForm] : null
    }

    // The round line, the title and the artist of the default layout.
    component TrackTexts: ColumnLayout {
        id: texts
        required property var row
        spacing: 2
        AppText {
            visible: texts.row.roundIdentity.length > 0
            Layout.fillWidth: true
            text: texts.row.roundIdentity
            font.pixelSize: Theme.labelSmall
            font.bold: true
            font.letterSpacing: 1.2
            color: Qt.alpha(Theme.accent, 0.85)
            elide: Text.ElideRight
        }
        AppText {
            Layout.fillWidth: true
            text: texts.row.title
            font.pixelSize: 24
            font.bold: true
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        AppText {
            Layout.fillWidth: true
            visible: texts.row.artist.length > 0
            text: texts.row.artist
            font.pixelSize: Theme.bodyMedium
            color: Theme.onSurfaceVariant
            elide: Text.ElideRight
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
                Icon { anchors.centerIn: parent; glyph: "\ue405"; size: 20; color: Theme.onSurfaceVariant }
            }
            AppText {
                Layout.fillWidth: true
                text: "Add a song to the queue to cue it up."
                font.pixelSize: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
            AppIconButton { implicitWidth: 32; implicitHeight: 32; size: 18; glyph: "\ue5cd"; tooltip: "Dismiss"; onClicked: bar.vm.dismissHint() }
        }
    }

    Component {
        id: regular
        ColumnLayout {
            spacing: bar.regularGap
            TrackSwitch { id: regularSwitch; player: bar.vm; prefix: "track" }
            RowLayout {
                id: regularRow
                objectName: "trackRow"
                Layout.fillWidth: true
                Layout.preferredHeight: bar.trackRowHeight
                spacing: 14
                TrackFade { trackSwitch: regularSwitch; row: regularRow }
                ArtworkTile { row: regularSwitch; size: 56; radius: 8 }
                TrackTexts { row: regularSwitch; Layout.fillWidth: true }
                BpmBadge { row: regularSwitch }
                SourcePill { row: regularSwitch }
            }
            ScrubRow { vm: bar.vm; Layout.fillWidth: true }
            // The transport and the speed control as one centred group.
            GridLayout {
                id: transportRow
                Layout.fillWidth: true
                Layout.maximumWidth: layout.speedBeside ? 192 + columnSpacing + bar.speedMaxWidth : bar.speedMaxWidth
                Layout.alignment: Qt.AlignHCenter
                columns: layout.speedBeside ? 2 : 1
                rowSpacing: bar.regularGap
                columnSpacing: 16
                Row {
                    spacing: 8
                    Layout.alignment: Qt.AlignHCenter
                    TransportButton { glyph: "\ue045"; tooltip: bar.vm.previousTooltip; onClicked: bar.vm.prev(); anchors.verticalCenter: parent.verticalCenter }
                    PlayPauseButton { vm: bar.vm; size: 64 }
                    TransportButton { objectName: "nextButton"; glyph: "\ue044"; tooltip: bar.vm.nextTooltip; onClicked: bar.vm.next(); anchors.verticalCenter: parent.verticalCenter }
                }
                // A hand's width, wherever it stands: wider only spreads the steps.
                SpeedSlider {
                    objectName: "speedControl"
                    vm: bar.vm
                    Layout.fillWidth: true
                    Layout.maximumWidth: bar.speedMaxWidth
                }
            }
            // Any height the bar holds for a taller form goes under its line.
            StatusFootnote {
                vm: bar.vm
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Its own reserved height is the band under the controls.
                Layout.topMargin: -bar.regularGap
                Layout.bottomMargin: -bar.insetV
            }
        }
    }

    Component {
        id: hero
        ColumnLayout {
            spacing: 10
            TrackSwitch { id: heroSwitch; player: bar.vm; prefix: "hero-meta" }
            RowLayout {
                id: heroRow
                objectName: "trackRow"
                Layout.fillWidth: true
                Layout.preferredHeight: bar.heroRowHeight
                spacing: 20
                TrackFade { trackSwitch: heroSwitch; row: heroRow }
                ArtworkTile { row: heroSwitch; size: 144; radius: 12; Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Rectangle {
                        objectName: "livePill"
                        opacity: bar.vm.live ? 1 : 0
                        enabled: bar.vm.live
                        Accessible.ignored: !bar.vm.live
                        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
                        implicitWidth: liveRow.implicitWidth + 14
                        implicitHeight: 22
                        radius: 11
                        color: Qt.alpha(Theme.primary, 0.16)
                        border.color: Qt.alpha(Theme.accent, 0.34)
                        Row {
                            id: liveRow
                            anchors.centerIn: parent
                            spacing: 4
                            Icon { objectName: "liveIcon"; glyph: "\ue01d"; size: 14; color: Theme.accent }
                            AppText { objectName: "liveText"; text: "LIVE"; font.pixelSize: Theme.labelSmall; font.weight: Font.ExtraBold; color: Theme.accent }
                        }
                    }
                    AppText {
                        objectName: "roundIdentity"
                        visible: heroSwitch.roundIdentity.length > 0
                        Layout.fillWidth: true
                        text: heroSwitch.roundIdentity
                        font.pixelSize: Theme.labelLarge
                        font.bold: true
                        font.letterSpacing: 1.4
                        color: Qt.alpha(Theme.accent, 0.85)
                        elide: Text.ElideRight
                    }
                    // Two lines high whatever the title, so the rows below
                    // stay where they are; a one-line title sits on the
                    // artist, not over a hole.
                    AppText {
                        objectName: "heroTitle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: bar.vm.heroTitleHeight
                        text: heroSwitch.title
                        font.pixelSize: bar.vm.heroTitleSize
                        font.bold: true
                        lineHeightMode: Text.FixedHeight
                        lineHeight: bar.vm.heroTitleLineHeight
                        color: Theme.onSurface
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignBottom
                    }
                    // An empty line without an artist.
                    AppText {
                        Layout.fillWidth: true
                        text: heroSwitch.artist
                        font.pixelSize: Theme.titleMedium
                        color: Theme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    Item {
                        Layout.preferredHeight: 26
                        Layout.fillWidth: true
                        SourcePill { row: heroSwitch; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                BpmBadge { row: heroSwitch; heroForm: true; Layout.alignment: Qt.AlignTop }
            }
            ScrubRow { vm: bar.vm; Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TransportButton { glyph: "\ue045"; tooltip: bar.vm.previousTooltip; onClicked: bar.vm.prev() }
                PlayPauseButton { vm: bar.vm; size: 88 }
                TransportButton { objectName: "nextButton"; glyph: "\ue044"; tooltip: bar.vm.nextTooltip; onClicked: bar.vm.next() }
                Item { Layout.fillWidth: true }
                SpeedSlider {
                    objectName: "speedControl"
                    vm: bar.vm
                    hero: true
                    Layout.fillWidth: true
                    Layout.maximumWidth: bar.speedMaxWidth
                }
            }
            // Any height the bar holds for a taller form goes under its line.
            StatusFootnote {
                vm: bar.vm
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Its own reserved height is the band under the controls.
                Layout.topMargin: -8
                Layout.bottomMargin: -bar.insetV
            }
        }
    }

    Component {
        id: phoneMini
        ColumnLayout {
            spacing: 4
            StatusFootnote { vm: bar.vm; phone: true; Layout.fillWidth: true }
            OpenPlayerArea {
                Layout.fillWidth: true
                TrackSwitch { id: phoneSwitch; player: bar.vm; prefix: "track" }
                RowLayout {
                    width: parent.width
                    height: 44
                    spacing: 10
                    RowLayout {
                        id: phoneRow
                        objectName: "trackRow"
                        Layout.fillWidth: true
                        spacing: 10
                        TrackFade { trackSwitch: phoneSwitch; row: phoneRow }
                        ArtworkTile { row: phoneSwitch; size: 44; radius: 8; Accessible.ignored: true }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            AppText { Layout.fillWidth: true; text: phoneSwitch.title; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
                            AppText {
                                Layout.fillWidth: true
                                text: phoneSwitch.phoneSubtitle
                                font.pixelSize: Theme.bodySmall
                                color: phoneSwitch.phoneSubtitleUnavailable ? Theme.error : Theme.onSurfaceVariant
                                elide: Text.ElideRight
                            }
                        }
                    }
                    PlayPauseButton { vm: bar.vm; size: 44 }
                    TransportButton { objectName: "nextButton"; implicitWidth: 44; size: 24; glyph: "\ue044"; tooltip: bar.vm.nextTooltip; onClicked: bar.vm.next() }
                }
                ProgressBar {
                    id: phoneProgress
                    objectName: "phoneProgress"
                    y: 48
                    width: parent.width
                    height: 3
                    from: 0; to: 1
                    value: bar.vm.progress
                    indeterminate: bar.vm.loading
                    Accessible.name: bar.vm.progressLabel
                    // The position is announced when it moves this bar a pixel.
                    readonly property real stripSteps: visible ? width : 0
                    readonly property QtObject reportedTo: bar.vm
                    function reportStrip() { if (bar.vm) bar.vm.setStripWidth(phoneProgress, stripSteps) }
                    onStripStepsChanged: reportStrip()
                    onReportedToChanged: reportStrip()
                    Component.onCompleted: reportStrip()
                }
            }
        }
    }

    Component {
        id: searchCompact
        RowLayout {
            spacing: 10
            TrackSwitch { id: searchSwitch; player: bar.vm; prefix: "search-mini" }
            RowLayout {
                id: searchRow
                objectName: "trackRow"
                Layout.fillWidth: true
                spacing: 10
                TrackFade { trackSwitch: searchSwitch; row: searchRow }
                ArtworkTile { row: searchSwitch; size: 40; radius: 8 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    AppText { Layout.fillWidth: true; text: searchSwitch.title; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
                    AppText { Layout.fillWidth: true; text: searchSwitch.artist; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant; elide: Text.ElideRight }
                }
            }
            PlayPauseButton { vm: bar.vm; size: 44; visible: bar.vm.canControl }
        }
    }

    Component {
        id: regularSpacer
        // Centred in the height a song takes here.
        Item {
            implicitHeight: spacerColumn.implicitHeight
            ColumnLayout {
                id: spacerColumn
                anchors.centerIn: parent
                width: parent.width
                // Close enough to fit in a song's height beside the speed control.
                spacing: 4
                SpacerCountdown { vm: bar.vm; Layout.alignment: Qt.AlignHCenter }
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    TransportButton { glyph: "\ue045"; tooltip: bar.vm.previousTooltip; onClicked: bar.vm.prev(); anchors.verticalCenter: parent.verticalCenter }
                    PlayPauseButton { vm: bar.vm; size: 64 }
                    TransportButton { objectName: "nextButton"; glyph: "\ue044"; tooltip: bar.vm.spacerNextTooltip; onClicked: bar.vm.next(); anchors.verticalCenter: parent.verticalCenter }
                }
                // Its room stays while no filler plays, so the transport above
                // keeps its place when the filler starts or stops. A clap
                // break plays no filler.
                ColumnLayout {
                    visible: !bar.vm.isClapBreak
                    opacity: bar.vm.fillerActive ? 1 : 0
                    enabled: bar.vm.fillerActive
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 2
                    AppButton {
                        objectName: "holdButton"
                        Layout.alignment: Qt.AlignHCenter
                        // Compact: the break's form is no taller than a song's.
                        implicitHeight: 32
                        text: bar.vm.holdLabel
                        iconGlyph: bar.vm.holdGlyph
                        onClicked: bar.vm.toggleSpacerHold()
                    }
                    AppText {
                        opacity: bar.vm.spacerHeld ? 1 : 0
                        Layout.alignment: Qt.AlignHCenter
                        text: bar.vm.heldText
                        font.pixelSize: Theme.labelSmall
                        color: Theme.onSurfaceVariant
                    }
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
            Icon { anchors.centerIn: parent; glyph: vm.spacerGlyph; size: 20; color: Theme.onSurfaceVariant }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText { Layout.fillWidth: true; text: vm.compactSpacerTitle; font.bold: true; font.pixelSize: Theme.titleSmall; color: Theme.onSurface; elide: Text.ElideRight }
            AppText { objectName: "compactStatus"; Layout.fillWidth: true; text: vm.compactSpacerStatus; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant; elide: Text.ElideRight }
        }
        PlayPauseButton { vm: bar.vm; size: 44 }
        TransportButton { objectName: "nextButton"; implicitWidth: 40; size: 24; glyph: "\ue044"; tooltip: vm.spacerNextTooltip; onClicked: vm.next() }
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
        id: openArea
        objectName: "openPlayerArea"
        implicitHeight: 52
        Accessible.role: Accessible.Button
        Accessible.name: "Open full-screen player"
        // The keyboard opens it too: a stop of its own, ringed, that Enter
        // opens as a tap does.
        activeFocusOnTab: true
        Keys.onReturnPressed: (event) => { bar.openExpanded(); event.accepted = true }
        Keys.onEnterPressed: (event) => { bar.openExpanded(); event.accepted = true }
        FocusRing { visible: openArea.activeFocus; controlRadius: 8 }
        TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: bar.openExpanded() }
        DragHandler {
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            onActiveChanged: if (!active && bar.vm.flingOpens(centroid.velocity.y)) bar.openExpanded()
        }
    }
}
