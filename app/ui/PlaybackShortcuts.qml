import QtQuick

// Where the playback keys sit in the window: around every page, inside the
// touch-keyboard layer. The keys themselves are read by an application
// event filter start-up installs (PlaybackShortcutFilter), which sees every
// key before the focused view; this item only shows its children.
Item {
    id: root
}
