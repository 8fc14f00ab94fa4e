import QtQuick

// Where touch-keyboard hiding sits in the window: outside the playback keys,
// around every page. The presses and focus changes are watched by an
// application filter start-up installs on Windows (TouchKeyboardSync); it
// consumes nothing, so this item only shows its children.
Item {
    id: root
}
