import QtQuick
import Korvanta.Ui

// The loading placeholder of a list: rows of grey shapes that fade in and
// out for as long as they are shown.
Item {
    id: skeleton

    property int rows: 8
    property real leftInset: 16
    property real topInset: 16
    property real rightInset: 16
    property real bottomInset: 0

    implicitHeight: topInset + bottomInset + rows * (34 + 14)

    Column {
        id: column
        x: skeleton.leftInset
        y: skeleton.topInset
        width: skeleton.width - skeleton.leftInset - skeleton.rightInset
        spacing: 14

        SequentialAnimation on opacity {
            loops: Animation.Infinite
            running: skeleton.visible
            NumberAnimation { from: 0.45; to: 0.85; duration: 1100; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.85; to: 0.45; duration: 1100; easing.type: Easing.InOutQuad }
        }

        Repeater {
            model: skeleton.rows
            Item {
                width: column.width
                height: 34

                Rectangle { width: 34; height: 34; radius: 8; color: Theme.surfaceContainerHigh }
                Column {
                    x: 34 + 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Rectangle {
                        objectName: "skeletonTitle" + index
                        width: 120 + 40 * (index % 3); height: 12; radius: 6
                        color: Theme.surfaceContainerHigh
                    }
                    Rectangle {
                        width: index % 2 === 1 ? 110 : 80; height: 9; radius: 6
                        color: Theme.surfaceContainerHigh
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36; height: 9; radius: 6
                    color: Theme.surfaceContainerHigh
                }
            }
        }
    }
}
