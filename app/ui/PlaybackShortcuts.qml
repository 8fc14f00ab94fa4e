import QtQuick

// A stand-in for the playback keys around every page.
Item {
    id: root
}
