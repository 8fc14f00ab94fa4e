import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// What cannot play yet, one line each: the slots of a round, the dances of a
// social, or the skipped slots of a heat. Opened through the dialog host,
// which gives it the title, the introduction and the lines.
AppDialog {
    id: dialog
    objectName: "notConfiguredDialog"

    required property var lines
    property string intro: ""

    title: "Round isn't configured properly"
    modal: true
    width: Math.min(parent ? parent.width - 32 : 440, 480)

    contentItem: ColumnLayout {
        spacing: 4
        AppText {
            visible: text !== ""
            text: dialog.intro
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
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
    buttons: [
        AppButton { text: "OK"; kind: "text"; onClicked: dialog.close() }
    ]
}
