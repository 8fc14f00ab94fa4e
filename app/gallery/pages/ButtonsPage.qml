import QtQuick
import Korvanta.Ui

// Every kind of the kit's button, enabled and disabled, with and without an
// icon, and destructive; the icon buttons, a segmented row and a page header
// below them.
Rectangle {
    id: page
    color: Theme.surface

    readonly property int cellWidth: 140
    readonly property var labels: ({filled: "Link", tonal: "Clear queue", outlined: "Unlink", text: "Cancel"})
    readonly property var kinds: ["filled", "tonal", "outlined", "text"]
    readonly property var columns: [
        {title: "Enabled", enabled: true, icon: "", destructive: false},
        {title: "With icon", enabled: true, icon: "\ue145", destructive: false},
        {title: "Disabled", enabled: false, icon: "", destructive: false},
        {title: "Disabled, icon", enabled: false, icon: "\ue145", destructive: false},
        {title: "Destructive", enabled: true, icon: "", destructive: true},
        {title: "Destructive, icon", enabled: true, icon: "\ue872", destructive: true}
    ]

    AppText {
        x: 24; y: 20
        text: "Buttons"
        font.pixelSize: Theme.titleLarge
        font.weight: Font.DemiBold
    }

    Column {
        id: grid
        x: 24; y: 72
        spacing: 16

        Row {
            Item { width: 80; height: 1 }
            Repeater {
                model: page.columns
                AppText {
                    required property var modelData
                    width: page.cellWidth
                    text: modelData.title
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.labelMedium
                }
            }
        }

        Repeater {
            model: page.kinds
            Row {
                id: kindRow
                required property string modelData
                AppText {
                    width: 80
                    anchors.verticalCenter: parent.verticalCenter
                    text: kindRow.modelData
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.labelMedium
                }
                Repeater {
                    model: page.columns
                    Item {
                        required property var modelData
                        required property int index
                        width: page.cellWidth
                        height: 40
                        AppButton {
                            objectName: kindRow.modelData + "Button" + parent.index
                            kind: kindRow.modelData
                            text: parent.modelData.destructive ? "Delete"
                                  : parent.modelData.icon !== "" ? "Add" : page.labels[kindRow.modelData]
                            iconGlyph: parent.modelData.icon
                            enabled: parent.modelData.enabled
                            destructive: parent.modelData.destructive
                        }
                    }
                }
            }
        }
    }

    Row {
        id: icons
        x: 24
        anchors.top: grid.bottom
        anchors.topMargin: 32
        spacing: 24

        Row {
            spacing: 4
            AppIconButton { glyph: "\ue037"; tooltip: "Play" }
            AppIconButton { glyph: "\ue8b8"; tooltip: "Settings" }
            AppIconButton { glyph: "\ue87d"; tooltip: "Favourite"; color: Theme.accent }
            AppIconButton { glyph: "\ue872"; tooltip: "Delete"; enabled: false }
        }

        AppSegmented {
            anchors.verticalCenter: parent.verticalCenter
            model: ["Queue", "Room", "Library"]
            currentIndex: 1
        }
    }

    Rectangle {
        x: 24
        anchors.top: icons.bottom
        anchors.topMargin: 32
        width: 480
        height: header.implicitHeight
        radius: 12
        color: Theme.surfaceContainer
        AppPageHeader {
            id: header
            anchors.fill: parent
            title: "Library sharing"
            AppButton { kind: "text"; text: "Done" }
        }
    }
}
