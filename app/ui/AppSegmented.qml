import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// One row of mutually exclusive choices. A click reports `activated(index)`;
// `currentIndex` is the owner's to set (usually bound to its model), so the
// row always shows what the model holds.
Item {
    id: segmented

    property var model: []
    property int currentIndex: -1
    // The chosen segment leads with a check mark unless its owner's look
    // leaves it off.
    property bool showsCheck: true
    // Code points, one a segment: each segment then leads with its own icon
    // and the chosen one is told by its fill alone, without a check mark.
    property var glyphs: []

    signal activated(int index)

    // Every segment as wide as the widest, so the row reads as one.
    implicitWidth: {
        let widest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment) widest = Math.max(widest, segment.implicitWidth)
        }
        return widest * segments.count
    }
    implicitHeight: 40

    Item {
        anchors.fill: parent
        Repeater {
            id: segments
            model: segmented.model
            T.AbstractButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool selected: index === segmented.currentIndex
                readonly property string glyph: index < segmented.glyphs.length ? segmented.glyphs[index] : ""
                readonly property bool leads: glyph !== "" || segmented.showsCheck
                readonly property color contentColor: !enabled
                    ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
                    : selected ? Theme.onPrimaryContainer : Theme.onSurface

                objectName: "segment" + index
                x: index * width
                width: segmented.width / Math.max(1, segments.count)
                height: segmented.height
                // Room for the check mark whether or not it shows, so a
                // choice never shifts its neighbours and stacked rows line up.
                implicitWidth: Math.max(48, label.implicitWidth + (segment.leads ? 26 : 0) + 24)
                hoverEnabled: true
                checkable: false
                checked: selected
                text: modelData
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                onClicked: segmented.activated(index)
                // Tab reaches each segment and Space picks it: the ring says
                // which one has the keyboard, inside its own segment so its
                // neighbours never cover it.
                FocusRing {
                    objectName: "segmentFocusRing"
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
                        objectName: "segmentDivider"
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
                    readonly property real iconSpace: segment.glyph !== "" || (segment.selected && segmented.showsCheck) ? 26 : 0
                    Icon {
                        id: check
                        x: Math.max(0, (parent.width - parent.iconSpace - label.implicitWidth) / 2)
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "segmentCheck"
                        visible: segment.glyph === "" && segment.selected && segmented.showsCheck
                        glyph: "\ue5ca"
                        size: 18
                        color: segment.contentColor
                    }
                    Icon {
                        objectName: "segmentIcon"
                        x: check.x
                        anchors.verticalCenter: parent.verticalCenter
                        visible: segment.glyph !== ""
                        glyph: segment.glyph
                        size: 18
                        color: segment.contentColor
                    }
                    Text {
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        id: label
                        x: check.x + parent.iconSpace
                        width: Math.min(implicitWidth, parent.width - parent.iconSpace)
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.modelData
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
}
