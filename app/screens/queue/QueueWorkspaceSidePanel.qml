import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Queue

// Beside the workspace's list: where the queue stands, quick adds and the
// heats and rounds it holds.
Rectangle {
    id: side

    required property QueueWorkspaceController workspace
    required property QueueFollowController follow
    signal addSong()
    signal pickFiles()

    radius: 8
    color: Qt.alpha(Theme.surfaceContainerLow, 0.64)
    border.width: 1
    border.color: Qt.alpha(Theme.outlineVariant, 0.7)
    clip: true

    component Header: Row {
        property string icon
        property string label
        spacing: 7
        Icon { glyph: parent.icon; size: 17; color: Theme.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: parent.label; font.pixelSize: Theme.labelLarge; font.bold: true; color: Theme.onSurface; anchors.verticalCenter: parent.verticalCenter }
    }

    component Card: Rectangle {
        id: card
        property string label
        property string title
        property string subtitle
        property bool highlighted: false
        width: parent.width
        height: Math.max(40, cardText.implicitHeight + 16)
        radius: 8
        color: highlighted ? Qt.alpha(Theme.primary, 0.11) : Qt.alpha(Theme.surfaceContainerHigh, 0.68)
        border.width: 1
        border.color: highlighted ? Qt.alpha(Theme.accent, 0.42) : Qt.alpha(Theme.outlineVariant, 0.72)
        AppText {
            x: 10
            width: 46
            anchors.verticalCenter: parent.verticalCenter
            text: card.label
            font.pixelSize: Theme.labelMedium
            font.bold: true
            color: card.highlighted ? Theme.accent : Theme.onSurfaceVariant
        }
        Column {
            id: cardText
            x: 10 + 46 + 8
            width: card.width - x - 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText { width: parent.width; elide: Text.ElideRight; text: card.title; font.pixelSize: Theme.bodyMedium; font.weight: Font.DemiBold; color: Theme.onSurface }
            AppText { width: parent.width; elide: Text.ElideRight; visible: text !== ""; text: card.subtitle; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
        }
    }

    // Compact, so that the three stand in one row in the narrower panel
    // rather than the last wrapping under the fold.
    component AddButton: AppButton {
        kind: "outlined"
        implicitHeight: 36
        leftPadding: 12
        rightPadding: 14
    }

    Flickable {
        objectName: "workspaceSideScroll"
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width

            Header { icon: "\ue01d"; label: "Live queue" }
            Item { width: 1; height: 10 }
            Card {
                objectName: "workspaceNowCard"
                label: side.workspace.nowLabel
                title: side.workspace.nowTitle
                subtitle: side.workspace.nowSubtitle
                highlighted: side.workspace.nowHighlighted
            }
            Item { width: 1; height: 8 }
            Card {
                objectName: "workspaceNextCard"
                label: "Next"
                title: side.workspace.nextTitle
                subtitle: side.workspace.nextSubtitle
            }
            Item { width: 1; height: 10; visible: jump.visible }
            AppButton {
                id: jump
                objectName: "jumpToActiveButton"
                visible: side.workspace.canJump
                kind: "outlined"
                iconGlyph: "\ue258"
                text: "Jump to active"
                onClicked: side.follow.resumeFollow()
            }
            Item { width: 1; height: 18 }
            Header { icon: "\ue147"; label: "Add" }
            Item { width: 1; height: 10 }
            Flow {
                width: parent.width
                spacing: 8
                AddButton { objectName: "workspaceAddSong"; iconGlyph: "\ue02e"; text: "Song"; onClicked: side.addSong() }
                AddButton { objectName: "workspaceAddFiles"; iconGlyph: "\ueb82"; text: "Files"; onClicked: side.pickFiles() }
                AddButton { objectName: "workspaceAddBreak"; iconGlyph: "\ue425"; text: "Break"; onClicked: side.workspace.addBreak() }
            }
            Item { width: 1; height: 18 }
            Header { icon: "\ue97a"; label: "Structure" }
            Item { width: 1; height: 10 }
            AppText {
                visible: side.workspace.groups.length === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: "No rounds or heats in this queue."
                font.pixelSize: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
            Repeater {
                model: side.workspace.groups
                Item {
                    required property var modelData
                    width: column.width
                    height: groupRow.height + 6
                    Rectangle {
                        id: groupRow
                        width: parent.width
                        height: 48
                        radius: 8
                        color: modelData.active ? Qt.alpha(Theme.primary, 0.10) : Qt.alpha(Theme.surfaceContainerHigh, 0.45)
                        border.width: 1
                        border.color: modelData.active ? Qt.alpha(Theme.accent, 0.36) : Qt.alpha(Theme.outlineVariant, 0.55)
                        Icon {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: modelData.icon
                            size: 17
                            color: modelData.active ? Theme.accent : Theme.onSurfaceVariant
                        }
                        Column {
                            x: 10 + 17 + 8
                            width: parent.width - x - 10
                            anchors.verticalCenter: parent.verticalCenter
                            AppText { width: parent.width; elide: Text.ElideRight; text: modelData.title; font.pixelSize: Theme.bodyMedium; font.weight: modelData.active ? Font.Bold : Font.DemiBold; color: Theme.onSurface }
                            AppText { width: parent.width; elide: Text.ElideRight; text: modelData.detail; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                        }
                    }
                }
            }
            AppText {
                visible: text !== ""
                text: side.workspace.moreText
                font.pixelSize: Theme.labelMedium
                color: Theme.onSurfaceVariant
            }
        }
    }
}
