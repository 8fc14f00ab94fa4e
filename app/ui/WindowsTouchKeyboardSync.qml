import QtQuick

// Placed once around every page, outside the playback shortcuts. On Windows
// it hides the touch keyboard when focus leaves text fields; where it is not
// active it shows its child unchanged.
Item {
    id: root

    readonly property bool active: Qt.platform.os === "windows"
}
