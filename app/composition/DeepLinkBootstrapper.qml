import QtQuick

// A stand-in for performing a pending room join once the session is ready.
Item {
    id: root
}
