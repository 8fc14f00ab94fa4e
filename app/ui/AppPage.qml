import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A page with a way back: its header's arrow, Esc, Alt+Left, Backspace
// (unless the user is typing) and the mouse's back button all emit back().
// Who pushed the page decides what back means (usually popping it).
Page {
    id: page

    property bool showBack: true
    // The header, to add the page's own actions to.
    readonly property alias pageHeader: pageHeader

    signal back()

    // Only the page on screen answers, and not while a modal popup above it
    // takes the keys.
    readonly property bool listening: visible && enabled && showBack

    background: Rectangle { color: Theme.surface }

    header: AppPageHeader {
        id: pageHeader
        title: page.title
        showBack: page.showBack
        onBack: page.back()
    }

    Shortcut {
        // An editor that gives Esc a meaning of its own says so.
        enabled: page.listening && !(page.Window.activeFocusItem && page.Window.activeFocusItem.consumesEscape)
        sequences: ["Esc", "Alt+Left"]
        onActivated: page.back()
    }
    Shortcut {
        // A focused text field keeps Backspace: it claims the key before
        // any shortcut sees it.
        enabled: page.listening
        sequence: "Backspace"
        onActivated: page.back()
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        enabled: page.listening
        onTapped: page.back()
    }
}
