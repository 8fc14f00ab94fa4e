import QtQuick

// Placed once around every page. While mounted it owns the playback keys
// (play/pause, next/previous, Ctrl+K for the library search); until the
// player exists it only shows its child.
Item {
    id: root
}
