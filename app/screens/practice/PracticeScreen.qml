import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The practice area: rounds, heats and socials. From 1200 px a side rail
// with counts, below it a segment bar; each kind keeps its selection while
// another one shows.
Item {
    id: screen
    objectName: "practiceScreen"

    required property PracticeViewModels viewModels
    // The room's, kept across its layouts and reconnects.
    required property PracticeScreenModel model
    readonly property bool wide: width >= 1200

    readonly property var tabs: model ? [
        { glyph: "\ue425", label: "Rounds", count: model.roundCount, sub: model.roundsSubLabel },
        { glyph: "\ue871", label: "Heats", count: model.heatCount, sub: model.heatsSubLabel },
        { glyph: "\uea62", label: "Socials", count: model.socialCount, sub: model.socialsSubLabel }
    ] : []

    // What the narrow room's tab asks for: the Rounds/Heats/Socials row
    // and the lists under it, not squeezed under the now-playing card.
    readonly property real usableHeight: body.item ? body.item.leastHeight : 0

    Loader {
        id: body
        anchors.fill: parent
        active: screen.model !== null
        sourceComponent: GridLayout {
            readonly property real leastHeight: (screen.wide ? 0 : switcher.implicitHeight + 16 + 1)
                                                + templatePane.leastHeight
            columns: screen.wide ? 3 : 1
            rowSpacing: 0
            columnSpacing: 0

            // Rail (wide) or segment bar (narrow), made afresh for its width
            // class: a row whose buttons were taken away and put back while
            // it was hidden (a window growing through the wide class for a
            // moment) was not laid out again, its buttons piled up at its
            // start.
            Loader {
                id: switcher
                Layout.preferredWidth: screen.wide ? 112 : -1
                Layout.fillWidth: !screen.wide
                Layout.fillHeight: screen.wide
                Layout.topMargin: screen.wide ? 12 : 8
                Layout.bottomMargin: screen.wide ? 0 : 8
                Layout.leftMargin: screen.wide ? 0 : 8
                Layout.rightMargin: screen.wide ? 0 : 8
                sourceComponent: screen.wide ? railComponent : segmentsComponent
            }
            Hairline {
                Layout.preferredWidth: screen.wide ? 1 : -1
                Layout.fillWidth: !screen.wide
                Layout.fillHeight: screen.wide
                implicitWidth: 1
                implicitHeight: 1
                color: Theme.outlineVariant
            }
            TemplatePane {
                id: templatePane
                Layout.fillWidth: true
                Layout.fillHeight: true
                viewModels: screen.viewModels
                wide: screen.wide
                list: [screen.model.rounds, screen.model.heats, screen.model.socials][screen.model.tab]
            }
        }
    }
    Component {
        id: railComponent
        ColumnLayout {
            objectName: "practiceRail"
            spacing: 8
            Repeater {
                model: screen.tabs
                AbstractButton {
                    id: destination
                    required property int index
                    required property var modelData
                    readonly property bool selected: screen.model.tab === index
                    objectName: "railTab" + index
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 96
                    implicitHeight: 76
                    onClicked: screen.model.tab = index
                    Keys.onReturnPressed: (event) => { destination.clicked(); event.accepted = true }
                    Keys.onEnterPressed: (event) => { destination.clicked(); event.accepted = true }
                    background: Rectangle {
                        radius: 12
                        color: destination.selected ? Theme.surfaceContainerHigh : "transparent"
                        border.width: destination.selected ? 1 : 0
                        border.color: Theme.outlineVariant
                        Behavior on color { ColorAnimation { duration: 220; easing.type: Easing.OutCubic } }
                        FocusRing { visible: destination.visualFocus; controlRadius: parent.radius }
                    }
                    contentItem: ColumnLayout {
                        spacing: 2
                        Icon {
                            glyph: destination.modelData.glyph
                            size: 22
                            color: destination.selected ? Theme.accent : Theme.onSurfaceVariant
                            Layout.alignment: Qt.AlignHCenter
                        }
                        AppText {
                            text: destination.modelData.label
                            font.weight: destination.selected ? Font.Bold : Font.Normal
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                        AppText {
                            objectName: "railCount" + destination.index
                            text: destination.modelData.count
                            // Equal-width digits, so a changing count does not shift.
                            font.family: Theme.monoFontFamily
                            color: Theme.onSurfaceVariant
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
    Component {
        id: segmentsComponent
        RowLayout {
            objectName: "practiceSegments"
            spacing: 8
            Repeater {
                model: screen.tabs
                AbstractButton {
                    id: segment
                    required property int index
                    required property var modelData
                    readonly property bool selected: screen.model.tab === index
                    objectName: "segmentTab" + index
                    Layout.fillWidth: true
                    // Equal shares, not shares by their text: a count
                    // that changes must not move the segments.
                    Layout.preferredWidth: 1
                    implicitHeight: 52
                    onClicked: screen.model.tab = index
                    Keys.onReturnPressed: (event) => { segment.clicked(); event.accepted = true }
                    Keys.onEnterPressed: (event) => { segment.clicked(); event.accepted = true }
                    background: Rectangle {
                        radius: 12
                        color: segment.selected ? Theme.surfaceContainerHigh : "transparent"
                        border.width: segment.selected ? 1.2 : 1
                        border.color: segment.selected ? Theme.outline : Theme.outlineVariant
                        Behavior on color { ColorAnimation { duration: 220 } }
                        FocusRing { visible: segment.visualFocus; controlRadius: parent.radius }
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Icon {
                            glyph: segment.modelData.glyph
                            size: 18
                            color: segment.selected ? Theme.accent : Theme.onSurfaceVariant
                            Layout.leftMargin: 10
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            AppText {
                                text: segment.modelData.label
                                font.weight: segment.selected ? Font.Bold : Font.Normal
                                Layout.fillWidth: true
                            }
                            AppText {
                                objectName: "segmentSub" + segment.index
                                text: segment.modelData.sub
                                font.family: Theme.monoFontFamily
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.bodySmall
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }
}
