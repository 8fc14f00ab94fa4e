import QtQuick

// A stand-in for opening the library for a pending import link.
Item {
    id: root
}
