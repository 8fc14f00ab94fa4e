import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// While an action of the library runs: a spinner, with what it does beside
// it when the action says.
Rectangle {
    id: pill
    objectName: "libraryBusyPill"

    required property LibraryScreenController controller

    visible: controller.busy
    implicitWidth: pillRow.implicitWidth + 24
    implicitHeight: 36
    radius: height / 2
    color: Theme.surfaceContainerHigh
    RowLayout {
        id: pillRow
        anchors.centerIn: parent
        spacing: 8
        BusyIndicator {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            running: pill.visible
        }
        AppText {
            objectName: "libraryBusyLabel"
            visible: text !== ""
            text: pill.controller.busyLabel
            font.pixelSize: Theme.bodySmall
        }
    }
}
