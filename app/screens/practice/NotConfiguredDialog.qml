import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The slots that cannot play yet, one line each.
AppDialog {
    id: dialog
    objectName: "notConfiguredDialog"

    required property PracticeViewModels viewModels
    required property var lines
    readonly property QtObject route: viewModels.route("round-not-configured", dialog)

    title: "Round isn't configured properly"
    modal: true
    width: Math.min(parent ? parent.width - 32 : 440, 480)
    anchors.centerIn: parent
    onClosed: destroy()

    contentItem: ColumnLayout {
        spacing: 4
        AppText {
            text: "Every dance needs a playable song before you can start the round. Fix these and try again:"
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.bottomMargin: 4
        }
        Repeater {
            model: dialog.lines
            AppText {
                required property string modelData
                objectName: "notConfiguredLine"
                text: modelData
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }
    footer: DialogButtonBox {
        background: null
        AppButton { text: "OK"; kind: "text"; onClicked: dialog.close() }
    }
}
