import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvanta.Ui

// The one place the window's feedback bars appear. What is shown, and for
// how long, is the controller's; this only lays the bar out.
Item {
    id: host

    required property SnackBarController controller

    readonly property bool compact: width < 600
    readonly property bool isError: controller.tone === "error"
    readonly property color foreground: isError ? Theme.onErrorContainer : Theme.onSurface

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: host.controller.shown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: host.compact ? 12 : 24
        anchors.rightMargin: host.compact ? 12 : 24
        anchors.bottomMargin: host.compact ? 12 : 20
        height: Math.max(48, content.implicitHeight + 16)
        radius: 8
        color: host.isError ? Theme.errorContainer : Theme.surfaceContainerHighest
        border.width: host.isError ? 0 : 1
        border.color: Theme.outlineVariant

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 10

            Icon {
                glyph: host.isError ? "\ue001" : host.controller.tone === "success" ? "\ue86c" : "\ue88f"
                size: 18
                color: host.foreground
            }
            AppText {
                objectName: "snackBarMessage"
                Layout.fillWidth: true
                text: host.controller.message
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodyMedium
                color: host.foreground
            }
            AppButton {
                objectName: "snackBarAction"
                visible: host.controller.actionLabel !== ""
                kind: "text"
                foreground: host.isError ? Theme.onErrorContainer : "transparent"
                text: host.controller.actionLabel
                onClicked: host.controller.triggerAction()
            }
            AppIconButton {
                objectName: "snackBarClose"
                visible: host.controller.actionLabel !== ""
                glyph: "\ue5cd" // close
                size: 18
                color: host.foreground
                tooltip: "Dismiss"
                onClicked: host.controller.dismiss()
            }
        }
    }
}
