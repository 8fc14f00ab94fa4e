import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// A page with a way back: its header's arrow, Esc, Alt+Left, Backspace
// (unless the user is typing) and the mouse's back button all emit back().
// Who pushed the page decides what back means (usually popping it).
Page {
    id: page

    property bool showBack: true
    // The page's own actions, at the header's end.
    property alias actions: pageHeader.actions

    signal back()

    // A page shown inside this one (a playlist opened on the library page)
    // takes the ways back while it shows: two pages answering one key would
    // leave the key to neither.
    property int innerPagesShown: 0
    // Only the page on screen answers, and not while a modal popup above it
    // takes the keys.
    readonly property bool listening: visible && enabled && showBack && innerPagesShown === 0

    property Item outerPage: null
    property bool countedByOuter: false
    function recountInOuter() {
        const shown = visible && showBack && outerPage !== null
        if (shown === countedByOuter)
            return
        countedByOuter = shown
        outerPage.innerPagesShown += shown ? 1 : -1
    }
    onVisibleChanged: recountInOuter()
    onShowBackChanged: recountInOuter()
    // A header that a page using this one brings joins the item tree after
    // the content, and Tab follows the tree: the content goes after it again,
    // so the keyboard reads the page from the top as it does without one.
    function headerFirst() {
        const content = contentItem
        if (!header || !content) return
        let at = -1
        for (let i = 0; i < children.length; ++i) {
            if (children[i] === content) at = i
            else if (children[i] === header) {
                if (at < 0) return
                content.parent = null
                content.parent = page
                return
            }
        }
    }
    Component.onCompleted: {
        headerFirst()
        for (let p = parent; p; p = p.parent) {
            if (p.innerPagesShown !== undefined && p.recountInOuter !== undefined) {
                outerPage = p
                break
            }
        }
        recountInOuter()
    }
    Component.onDestruction: {
        if (countedByOuter && outerPage)
            outerPage.innerPagesShown -= 1
    }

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
