import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    title: "Korvanta"
    width: 1280
    height: 800
    visible: true
    Material.theme: Material.Dark

    Label {
        anchors.centerIn: parent
        text: "Korvanta"
        font.pixelSize: 32
    }
}
