import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// A row of mutually exclusive choices, each an icon and a label; the chosen
// one is filled, without a check mark. A click reports `activated(index)`;
// `currentIndex` stays the owner's to set.
Item {
    id: segmented

    // Each entry: { label, glyph }.
    property var model: []
    property int currentIndex: -1

    signal activated(int index)

    implicitWidth: {
        let widest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment) widest = Math.max(widest, segment.implicitWidth)
        }
        return widest * segments.count
    }
    implicitHeight: 40

    Repeater {
        id: segments
        model: segmented.model
        T.AbstractButton {
            id: segment
            required property int index
            required property var modelData
            readonly property bool selected: index === segmented.currentIndex
            readonly property color contentColor: !enabled
                ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
                : selected ? Theme.onPrimaryContainer : Theme.onSurface

            objectName: "segment" + index
            x: index * width
            width: segmented.width / Math.max(1, segments.count)
            height: segmented.height
            implicitWidth: Math.max(48, 26 + label.implicitWidth + 24)
            hoverEnabled: true
            text: modelData.label
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            onClicked: segmented.activated(index)

            // Tab reaches each segment and Space picks it: the ring says which
            // one has the keyboard, inside its own segment so its neighbours
            // never cover it.
            FocusRing {
                visible: segment.visualFocus
                anchors.margins: 3
                radius: height / 2
            }

            background: Item {
                clip: true
                // The row's rounded ends belong to the first and last segment.
                Rectangle {
                    x: segment.index === 0 ? 0 : -height
                    width: parent.width + (segment.index === 0 ? 0 : height)
                           + (segment.index === segments.count - 1 ? 0 : height)
                    height: parent.height
                    radius: height / 2
                    color: segment.selected ? Theme.primaryContainer : "transparent"
                    border.width: 1
                    border.color: Theme.outline
                }
                Hairline {
                    visible: segment.index > 0
                    width: 1
                    height: parent.height
                    color: Theme.outline
                }
                Rectangle {
                    anchors.fill: parent
                    color: segment.contentColor
                    opacity: segment.down ? 0.12 : segment.hovered ? 0.08 : 0
                }
            }
            contentItem: Item {
                Icon {
                    id: icon
                    x: Math.max(0, (parent.width - 26 - label.implicitWidth) / 2)
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: segment.modelData.glyph
                    size: 18
                    color: segment.contentColor
                }
                Text {
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    id: label
                    x: icon.x + 26
                    width: Math.min(implicitWidth, parent.width - 26)
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.label
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.Medium
                    color: segment.contentColor
                    elide: Text.ElideRight
                }
            }
        }
    }
}
