import QtQuick

// The room's shared queue.
Item {
    id: root
}
