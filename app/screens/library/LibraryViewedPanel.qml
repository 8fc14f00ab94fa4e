import QtQuick
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// In place of the whole screen while there is no library to show: the
// skeleton while it comes, why a member's library could not be loaded
// (with the way back to one's own), or the note to sign in.
Item {
    id: panel

    required property LibraryViewedStatus status
    // 1 loading, 2 failed, 3 signed out (0: the library shows).
    readonly property int placeholder: status.placeholder

    SkeletonList {
        objectName: "viewedSkeleton"
        visible: panel.placeholder === 1
        anchors.fill: parent
        rows: 8
    }

    AppEmptyState {
        objectName: "viewedError"
        visible: panel.placeholder === 2
        anchors.centerIn: parent
        width: Math.min(panel.width - 32, maximumWidth)
        error: true
        iconText: "\ueb83" // folder off
        messageName: "viewedErrorMessage"
        message: panel.placeholder === 2 ? panel.status.message : ""
        AppButton {
            objectName: "backToMyLibrary"
            kind: "filled"
            iconGlyph: "\ue5c4"
            text: "Back to my library"
            onClicked: panel.status.backToMyLibrary()
        }
    }

    AppEmptyState {
        objectName: "viewedSignedOut"
        visible: panel.placeholder === 3
        anchors.centerIn: parent
        width: Math.min(panel.width - 32, maximumWidth)
        iconText: "\ue7fd" // person
        message: panel.placeholder === 3 ? panel.status.message : ""
    }
}
