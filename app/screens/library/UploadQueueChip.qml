import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// The floating report of the shared upload queue: a spinner and the running
// count while files upload, then the summary or the last error with Retry
// and Dismiss. Everything it shows is the queue's.
Rectangle {
    id: chip

    required property LibraryUploadChip model

    objectName: "uploadChip"
    visible: model.shown
    implicitWidth: visible ? content.implicitWidth + 16 + 4 : 0
    implicitHeight: visible ? content.implicitHeight + 12 : 0
    width: implicitWidth
    height: implicitHeight
    radius: 24
    color: model.errorMode ? Theme.errorContainer : Theme.surfaceContainerHigh
    readonly property color foreground: model.errorMode ? Theme.onErrorContainer : Theme.onSurface

    // The panel's shadow: a soft darker copy just below it.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: parent.radius
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 0

        Item {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            Icon {
                objectName: "uploadChipIcon"
                anchors.centerIn: parent
                visible: chip.model.idle
                glyph: chip.model.errorMode ? "\ue001" : "\ue86c"
                size: 18
                color: chip.foreground
            }
            BusyIndicator {
                objectName: "uploadChipSpinner"
                width: 18
                height: 18
                padding: 0
                visible: !chip.model.idle
                running: visible
            }
        }
        AppText {
            objectName: "uploadChipText"
            Layout.leftMargin: 12
            Layout.maximumWidth: 360
            Layout.preferredWidth: Math.min(implicitWidth, 360)
            Layout.minimumHeight: 36
            verticalAlignment: Text.AlignVCenter
            text: chip.model.text
            color: chip.foreground
            maximumLineCount: 1
        }
        Item {
            visible: chip.model.idle
            Layout.preferredWidth: 4
        }
        AppIconButton {
            objectName: "uploadChipRetry"
            visible: chip.model.retryOffered
            glyph: "\ue5d5"
            size: 18
            color: chip.foreground
            tooltip: "Retry failed uploads"
            onClicked: chip.model.retry()
        }
        AppIconButton {
            objectName: "uploadChipDismiss"
            visible: chip.model.idle
            glyph: "\ue5cd"
            size: 18
            color: chip.foreground
            tooltip: "Dismiss"
            onClicked: chip.model.dismiss()
        }
    }
}
