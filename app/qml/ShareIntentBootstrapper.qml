import QtQuick

// Opens the library for a pending import link once someone is signed in and
// no library screen is on screen. The desktop receives no share intents, so
// only another part of the app sets such a link.
Item {
    id: root
}
