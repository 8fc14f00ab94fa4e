import QtQuick
import Korvanta.Ui

// The gallery's "picker" page: the source picker sheet opened over a
// fixture library (the gallery hands the model, see picker_page_fixture.h).
Item {
    id: page

    required property LibrarySourcePickerModel model

    implicitWidth: 420
    implicitHeight: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceContainerLowest
    }

    LibrarySourcePicker {
        id: sheet
        parent: page
        model: page.model
        // Shown at once: the page is for looking at, not for the slide-in.
        enter: Transition {}
        exit: Transition {}
    }

    // A popup opens only once its page is in a window, and a drawer opened
    // before it is complete stays below the window's edge: the page may be
    // put in its window while it is still being made.
    readonly property var shownIn: Window.window
    onShownInChanged: if (shownIn) Qt.callLater(sheet.open)
}
