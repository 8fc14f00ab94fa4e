import QtQuick
import QtQuick.Templates as T
import Korvanta.Ui

// A divider between groups of a menu's entries: the same line a
// destructive entry draws above itself.
T.MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    implicitWidth: 112
    implicitHeight: 9
    contentItem: Hairline {
        implicitHeight: 1
        color: Qt.alpha(Theme.onSurface, 0.16)
    }
}
